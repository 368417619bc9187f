#!/usr/bin/env bash
# Builds the program (release preset) and runs it headless on the sample disc
# assembled in build/release/sample-disc, with a fresh internal memory under
# build/. Arguments go to the program:
#   --disc DIR  --nand DIR  --frames N  --input FILE  --language NAME
#   --aspect 4:3|16:9  --pal  --help
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
zorvello_install_packages

cmake --preset release >/dev/null
cmake --build --preset release --target zorvello >/dev/null

nand="build/nand"
for ((i = 1; i <= $#; i++)); do
    if [ "${!i}" = "--nand" ]; then
        next=$((i + 1))
        nand="${!next:-build/nand}"
    fi
done
if [ "$nand" = "build/nand" ]; then
    rm -rf build/nand
    mkdir -p build/nand
fi

exec build/release/zorvello --disc build/release/sample-disc --nand build/nand "$@"
