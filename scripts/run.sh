#!/usr/bin/env bash
# Builds the program and its folder (build/bin), then starts Telvari on its
# embedded database. Tests and benchmarks are not built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh telvari
exec build/bin/telvari "$@"
