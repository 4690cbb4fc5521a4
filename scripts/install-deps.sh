#!/usr/bin/env bash
# Installs the Debian 12 packages Telvari needs to build and run; with the
# argument "test" also those only the tests need.
# Runs apt-get only for what is missing, so a second run is quick.
set -euo pipefail

packages=(
    g++ cmake make pkg-config clang-format
    qt6-base-dev qt6-multimedia-dev libgl-dev
    libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
    qtkeychain-qt6-dev xdg-utils libqt6svg6
    qt6-translations-l10n
    libxlsxwriter-dev
    libebook-contacts1.2-dev
)
if [ "${1:-}" = test ]; then
    # A private keyring session, a virtual display, the checkers of the
    # desktop entry and the AppStream metadata, the readers of the written
    # workbooks and printed pages; clang with libFuzzer and the sanitizers'
    # run-time for the fuzz harnesses.
    packages+=(dbus gnome-keyring xauth xvfb desktop-file-utils appstream
        python3-xlrd libreoffice-calc-nogui poppler-utils python3-vobject
        clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
