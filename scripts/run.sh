#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program in the folder that holds the default
# parameter file "tarvo_params.ne" and start genome "genes/tarvo_start_genes".
# Usage: scripts/run.sh [tarvo|tarvo-ga]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-tarvo}
scripts/install-deps.sh
# build/ is shared with scripts/test.sh: configure with what it holds and build the program alone.
cmake -S . -B build
cmake --build build -j"$(nproc)" --target "$program"
exec "$PWD/build/$program"
