#!/usr/bin/env bash
# Instruction counts (callgrind) of rendering each module for SECONDS (default 60) at 22050 Hz
# mono, by our player and by libxmp, and their ratio. Loading is measured by a render of 0 s and
# taken off, so the figures are the rendering alone. Usage: bench/xm/run.sh BUILD_DIR [SECONDS]
# after bench/xm/setup.sh and a build with -DKILN_BENCHMARKS=ON.
set -euo pipefail
build=${1:?usage: bench/xm/run.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
bench="$build/bin/kiln_xm_bench"

count() { # count RENDERER MODULE SECONDS -> instructions
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --render "$1" "$2" "$3" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

while read -r module; do
    ours=$(( $(count ours "$module" "$seconds") - $(count ours "$module" 0) ))
    xmp=$(( $(count libxmp "$module" "$seconds") - $(count libxmp "$module" 0) ))
    frames=$(( seconds * 22050 ))
    awk -v m="$(basename "$module")" -v o="$ours" -v x="$xmp" -v f="$frames" 'BEGIN {
        printf "%s: ours %.1f instructions/sample, libxmp %.1f, libxmp / ours = %.2f\n", m, o / f, x / f, x / o }'
done < <(dpkg -L solarwolf | grep -i '\.xm$')
