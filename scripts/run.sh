#!/usr/bin/env bash
# Builds the program folder and starts Telvari on its embedded database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/bin/telvari "$@"
