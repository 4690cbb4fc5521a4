#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked keyring, so
# that tests reach a real Secret Service without touching the user's own.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
    exec "$@"
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export HOME="$(mktemp -d)"
exec dbus-run-session -- bash -c '
    printf "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
    exec "$@"' run-in-keyring "$@"
