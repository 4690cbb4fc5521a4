#!/usr/bin/env bash
# Installs what is missing and builds in build/ (the program folder is build/bin).
# Usage: build.sh [TARGET...]; without targets everything is built.
# The configuration is the same for every caller, so the program built by
# run.sh is not built again by test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# A compiler cache, when the machine has one, makes a second build of the same
# sources quick.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DTELVARI_WERROR=ON \
    "${launcher[@]}" ${CMAKE_ARGS:-}
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
