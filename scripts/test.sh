#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
# A Firebird server on 127.0.0.1 serves the tests that need one; it is started
# here when none is running and stopped again at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
CMAKE_ARGS="-DTELVARI_WERROR=ON" bash scripts/build.sh

started_server=0
stop_server() {
    if [ "$started_server" = 1 ]; then
        pkill -x fbguard 2>/dev/null || true
        pkill -x firebird 2>/dev/null || true
    fi
}
trap stop_server EXIT

server_listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
if ! server_listening; then
    /usr/sbin/fbguard -daemon -onetime
    started_server=1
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
