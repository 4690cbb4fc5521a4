#!/usr/bin/env bash
# The libFuzzer harnesses of fuzz/, built with clang (with address and
# undefined-behaviour checks) in a build folder of their own:
#
#   fuzz.sh build DIR                   configures DIR and builds every harness
#   fuzz.sh run DIR HARNESS SECONDS     runs one harness for that long
#
# A run starts from the harness's seeds in fuzz/corpus/ (read only) and keeps
# the inputs it finds in DIR/corpus/HARNESS, so a later run goes on from
# there; a crash, a leak or an input that hangs (a minute) fails it, and the
# input is left as DIR/crashes/HARNESS-*. The test command runs every harness
# for a short time (tests/CMakeLists.txt); docs/checks.md has longer runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
    echo "usage: $0 build DIR | run DIR HARNESS SECONDS" >&2
    exit 2
}

[ $# -ge 2 ] || usage
dir="$(mkdir -p "$2" && cd "$2" && pwd)"
case "$1" in
build)
    cxx="$(command -v clang++-14 || command -v clang++ || true)"
    if [ -z "$cxx" ]; then
        echo "clang++ is missing: bash scripts/install-deps.sh test" >&2
        exit 1
    fi
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTELVARI_FUZZ=ON -DTELVARI_WERROR=ON -DTELVARI_BUILD_TESTS=OFF \
        -DTELVARI_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
    cmake --build "$dir" -j"$(nproc)" --target fuzzers
    ;;
run)
    [ $# -eq 4 ] || usage
    name="$3"
    seconds="$4"
    harness="$dir/fuzz/$name"
    seeds="$root/fuzz/corpus/${name#fuzz_}"
    dict="$root/fuzz/${name#fuzz_}.dict"
    [ -x "$harness" ] || {
        echo "$harness is not built: $0 build $2" >&2
        exit 1
    }
    [ -d "$seeds" ] || {
        echo "no seeds in $seeds" >&2
        exit 1
    }
    options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$dir/crashes/$name-")
    [ -f "$dict" ] && options+=(-dict="$dict")
    mkdir -p "$dir/corpus/$name" "$dir/crashes"
    export QT_QPA_PLATFORM=offscreen
    # Leaks are looked for after each input; what Qt's caches (fonts of the
    # language file's window) still hold when the process ends is not one.
    export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:leak_check_at_exit=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    "$harness" "${options[@]}" "$dir/corpus/$name" "$seeds"
    ;;
*)
    usage
    ;;
esac
