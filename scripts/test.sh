#!/usr/bin/env bash
# Checks the layering, builds the test preset (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every suite with ctest, one process per
# test suite, as many at a time as there are cores. Extra arguments go to
# ctest (for example -R Heap).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
zorvello_install_packages

python3 scripts/check_layers.py
cmake --preset test
cmake --build --preset test
ctest --preset test -j "$(nproc)" "$@"
