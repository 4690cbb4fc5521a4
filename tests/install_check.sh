#!/usr/bin/env bash
# The installed copy and the Debian package, as a packager and a new user see
# them. Usage: install_check.sh BUILD_DIR
#  1. `cmake --install` into a scratch prefix lays out bin/ and share/telvari/
#     with a valid desktop entry, icon, AppStream metadata and licence;
#  2. a user who is not root, with an empty home, starts the installed copy:
#     it keeps running, and its settings and database (with its lock folder
#     beside it) appear in that user's XDG folders, the database readable;
#  3. the package built by CPack holds those files and declares its needs.
set -euo pipefail
build="$(cd "$1" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
chmod 0755 "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. The installed layout.
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/telvari share/telvari/Phones.ini share/telvari/firebird/firebird.conf \
         share/telvari/firebird/plugins.conf share/telvari/firebird/firebird.msg \
         share/telvari/firebird/intl/libfbintl.so share/telvari/firebird/intl/fbintl.conf \
         share/applications/org.telvari.Telvari.desktop \
         share/metainfo/org.telvari.Telvari.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.telvari.Telvari.svg \
         share/doc/telvari/copyright; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -d "$prefix/share/telvari/firebird/plugins" ] || fail "no engine plugins"
[ ! -e "$prefix/share/telvari/db" ] || fail "a database was installed"
[ ! -e "$prefix/share/telvari/firebird/lock" ] || fail "a lock folder was installed"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/org.telvari.Telvari.desktop"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.telvari.Telvari.metainfo.xml" >/dev/null
fi

# 2. A user who is not root starts it with an empty home.
home="$scratch/home"
mkdir -p "$home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod -R a+rX "$prefix"
run_env=(env -i "HOME=$home" "PATH=/usr/bin:/bin" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8)
rc=0
# Still running after 15 seconds: ended by the time-out (TERM, then KILL).
"${as_user[@]}" "${run_env[@]}" timeout -k 5 15 "$prefix/bin/telvari" >"$scratch/out.txt" 2>&1 ||
    rc=$?
if [ "$rc" -ne 124 ] && [ "$rc" -ne 137 ]; then
    cat "$scratch/out.txt" >&2
    fail "the program ended early ($rc)"
fi
config="$home/.config/telvari"
data="$home/.local/share/telvari"
[ -f "$config/Phones.ini" ] || fail "no Phones.ini in $config"
[ -s "$data/db/phones.gdb" ] || fail "no database in $data"
[ -d "$data/db/.phones.gdb.lock" ] || fail "no lock folder beside the database in $data/db"
count="$(echo 'select count(*) from GROUPS;' |
    "${as_user[@]}" "${run_env[@]}" "FIREBIRD=$prefix/share/telvari/firebird" \
        "FIREBIRD_LOCK=$data/db/.phones.gdb.lock" isql-fb -q -user SYSDBA "$data/db/phones.gdb" |
    tr -dc '0-9')"
[ -n "$count" ] && [ "$count" -gt 0 ] || fail "the user's database has no groups"

# 3. The package.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
deb="$(ls "$scratch"/package/telvari_*.deb)"
contents="$(dpkg-deb -c "$deb")"
for f in ./usr/bin/telvari ./usr/share/telvari/Phones.ini ./usr/share/telvari/firebird/firebird.conf \
         ./usr/share/applications/org.telvari.Telvari.desktop \
         ./usr/share/metainfo/org.telvari.Telvari.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.telvari.Telvari.svg \
         ./usr/share/doc/telvari/copyright; do
    grep -q " $f\( \|$\)" <<<"$contents" || fail "not in the package: $f"
done
if grep -q -e "/db/phones.gdb" -e "/lock" <<<"$contents"; then fail "user files in the package"; fi
depends="$(dpkg-deb -f "$deb" Depends)"
for p in libfbclient2 firebird3.0-server-core libqt6keychain1 libxlsxwriter4 libebook-contacts-1.2-4 xdg-utils; do
    grep -qw -- "$p" <<<"$depends" || fail "the package does not depend on $p"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "firebird3.0-server" ] || fail "server not recommended"
echo "PASS"
