#!/usr/bin/env bash
# Builds the test preset (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs every suite with ctest. Extra arguments go to ctest (for example -R Heap).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
zorvello_install_packages

cmake --preset test
cmake --build --preset test
ctest --preset test "$@"
