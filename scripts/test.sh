#!/usr/bin/env bash
# Installs what is missing (the test-only packages too), builds with the same
# configuration as run.sh and runs every test. A Firebird server on 127.0.0.1
# serves the tests that need one; when none is running, one is started here and
# only that one is stopped at the end, by its process id.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/build.sh

pidfile=""
stop_server() {
    if [ -n "$pidfile" ] && [ -s "$pidfile" ]; then
        # The guard stops its own server when it is told to end.
        kill "$(cat "$pidfile")" 2>/dev/null || true
    fi
    [ -z "$pidfile" ] || rm -f "$pidfile"
}
trap stop_server EXIT

server_listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
if ! server_listening; then
    pidfile="$(mktemp)"
    /usr/sbin/fbguard -daemon -onetime -pidfile "$pidfile"
    for _ in $(seq 1 50); do
        server_listening && break
        sleep 0.2
    done
fi

# The server's administrator password, for the tests that reach the server.
if [ -r /etc/firebird/3.0/SYSDBA.password ]; then
    # shellcheck disable=SC1091
    . /etc/firebird/3.0/SYSDBA.password
    export TELVARI_TEST_SERVER=127.0.0.1
    export TELVARI_TEST_SERVER_USER="${ISC_USER:-SYSDBA}"
    export TELVARI_TEST_SERVER_PASSWORD="${ISC_PASSWORD:-}"
    unset ISC_USER ISC_PASSWORD
fi

export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --timeout 600 "$@"
