#!/usr/bin/env bash
# Builds the fuzz preset (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every fuzz target for the seconds given
# (default 60), as many at a time as there are cores:
#
#   scripts/fuzz.sh [SECONDS] [READER...]      e.g. scripts/fuzz.sh 300 Package Tga
#
# Each target starts from its seed corpus (build/fuzz/fuzz-seeds/<Reader>) and
# keeps what it finds new in build/fuzz/corpus/<Reader>; a crash, leak,
# timeout or sanitizer report leaves its input in build/fuzz/findings/<Reader>/
# and the target's log in build/fuzz/logs/<Reader>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
zorvello_install_packages clang libclang-rt-14-dev

seconds="${1:-60}"
shift || true
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
    for program in "$build"/fuzz/fuzz_*; do
        readers+=("${program##*/fuzz_}")
    done
fi

run_one() {
    local reader="$1"
    local corpus="$build/corpus/$reader" findings="$build/findings/$reader/"
    mkdir -p "$corpus" "$findings" "$build/logs"
    if "$build/fuzz/fuzz_$reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings" "$corpus" "$build/fuzz-seeds/$reader" \
        >"$build/logs/$reader.log" 2>&1; then
        echo "$reader: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$reader.log" |
            grep -o '[0-9]*$') runs, no finding"
    else
        echo "$reader: FINDING, see $build/logs/$reader.log and $findings"
        return 1
    fi
}

passed=0
failed=0
jobs=0
results=$(mktemp)
for reader in "${readers[@]}"; do
    if [ "$jobs" -ge "$(nproc)" ]; then
        wait -n || true
        jobs=$((jobs - 1))
    fi
    run_one "$reader" >>"$results" &
    jobs=$((jobs + 1))
done
wait || true
sort "$results"
passed=$(grep -c ', no finding$' "$results" || true)
failed=$((${#readers[@]} - passed))
rm -f "$results"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
