#!/usr/bin/env bash
# Fuzzing, ThreadSanitizer and long-run checks, run by CI after the test suites.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "No hardening checks yet."
