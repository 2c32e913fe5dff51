#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer in ROOT/build-fuzz and runs them within one
# budget of time: KILN_FUZZ_BUDGET seconds (180 by default) of fuzzing shared evenly by the
# targets, or KILN_FUZZ_SECONDS each when that is set. Targets run side by side, one per core, so
# the run takes about the budget divided by the cores while every target still gets its share. An
# input that crashes a target, or runs too long, is copied to tests/fuzz/<name>/regressions/ (which
# every test build replays) and fails the run.
# Usage: tests/fuzz/run.sh [ROOT]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
budget=${KILN_FUZZ_BUDGET:-180}
build=$root/build-fuzz
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKILN_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target kiln_fuzz_targets

names=()
for folder in "$root"/tests/fuzz/*/; do
    name=$(basename "$folder")
    [ -x "$build/tests/fuzz/fuzz_$name" ] && names+=("$name")
done
targets=${#names[@]}
seconds=${KILN_FUZZ_SECONDS:-$((budget / (targets > 0 ? targets : 1)))}
[ "$seconds" -ge 1 ] || seconds=1

# fuzz NAME: fuzzes one target for its share, writing what it has to say to
# $build/fuzz-report-NAME.txt; fails when the target found an input that crashes it or runs too long.
fuzz() {
    local name=$1 folder=$root/tests/fuzz/$1 program=$build/tests/fuzz/fuzz_$1
    local corpus=$build/fuzz-corpus/$name artifacts=$build/fuzz-artifacts/$name extra found
    mkdir -p "$corpus" "$artifacts"
    local inputs=("$corpus")
    for extra in seeds regressions; do
        if [ -d "$folder/$extra" ]; then
            inputs+=("$folder/$extra")
        fi
    done
    {
        echo "fuzzing $name for ${seconds}s"
        if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$artifacts/" "${inputs[@]}" >"$artifacts/log.txt" 2>&1; then
            grep -E "stat::number_of_executed_units|stat::new_units_added" "$artifacts/log.txt" || true
            return 0
        fi
        tail -n 40 "$artifacts/log.txt"
        mkdir -p "$folder/regressions"
        for found in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/leak-*; do
            if [ -f "$found" ]; then
                cp "$found" "$folder/regressions/"
                echo "fuzz_$name failed on $(basename "$found"): kept in tests/fuzz/$name/regressions/"
            fi
        done
        return 1
    } >"$build/fuzz-report-$name.txt"
}

# At most one target per core at a time; the reports are printed in the targets' order.
for name in "${names[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    (
        status=0
        fuzz "$name" || status=$?
        echo "$status" >"$build/fuzz-status-$name"
    ) &
done
wait
failed=0
for name in "${names[@]}"; do
    cat "$build/fuzz-report-$name.txt"
    [ "$(cat "$build/fuzz-status-$name")" = 0 ] || failed=1
done
exit $failed
