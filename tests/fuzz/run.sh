#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer in ROOT/build-fuzz and runs them within one
# budget of time: KILN_FUZZ_BUDGET seconds (180 by default) shared evenly by the targets, or
# KILN_FUZZ_SECONDS each when that is set. An input that crashes a target, or runs too long, is
# copied to tests/fuzz/<name>/regressions/ (which every test build replays) and fails the run.
# Usage: tests/fuzz/run.sh [ROOT]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
budget=${KILN_FUZZ_BUDGET:-180}
build=$root/build-fuzz
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKILN_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target kiln_fuzz_targets

targets=0
for folder in "$root"/tests/fuzz/*/; do
    [ -x "$build/tests/fuzz/fuzz_$(basename "$folder")" ] && targets=$((targets + 1))
done
seconds=${KILN_FUZZ_SECONDS:-$((budget / (targets > 0 ? targets : 1)))}
[ "$seconds" -ge 1 ] || seconds=1

failed=0
for folder in "$root"/tests/fuzz/*/; do
    name=$(basename "$folder")
    program=$build/tests/fuzz/fuzz_$name
    if [ ! -x "$program" ]; then
        continue
    fi
    corpus=$build/fuzz-corpus/$name
    artifacts=$build/fuzz-artifacts/$name
    mkdir -p "$corpus" "$artifacts"
    inputs=("$corpus")
    for extra in seeds regressions; do
        if [ -d "$folder/$extra" ]; then
            inputs+=("$folder/$extra")
        fi
    done
    echo "fuzzing $name for ${seconds}s"
    if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "${inputs[@]}" >"$artifacts/log.txt" 2>&1; then
        tail -n 40 "$artifacts/log.txt"
        mkdir -p "$folder/regressions"
        for found in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/leak-*; do
            if [ -f "$found" ]; then
                cp "$found" "$folder/regressions/"
                echo "fuzz_$name failed on $(basename "$found"): kept in tests/fuzz/$name/regressions/"
            fi
        done
        failed=1
    else
        grep -E "stat::number_of_executed_units|stat::new_units_added" "$artifacts/log.txt" || true
    fi
done
exit $failed
