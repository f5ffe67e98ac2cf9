#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program in the folder that holds the default
# parameter file "tarvo_params.ne" and start genome "genes/tarvo_start_genes".
# Usage: scripts/run.sh [tarvo|tarvo-ga]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-tarvo}
scripts/install-deps.sh
cmake -S . -B build -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target "$program"
exec "$PWD/build/$program"
