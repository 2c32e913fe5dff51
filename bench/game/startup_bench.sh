#!/usr/bin/env bash
# Start-up of the game against the least an SDL 1.2 OpenGL program does, on one private Xvfb
# (Mesa's software OpenGL) in the same run: from the process start to the first interface sound
# the game's sound trace shows (the main theme of the first splash), and from the process start
# to the first frame of bench_empty_window. Alternates the two, RUNS times each (default 5), and
# prints every run and the medians.
# Usage: bench/game/startup_bench.sh BUILD_DIR [RUNS]   (the demo's data/ must be built)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
runs=${2:-5}
source "$root/tests/e2e/harness.sh"
e2e_init "$build/bin/echowood"
window="$build/bench/game/bench_empty_window"
[ -x "$window" ] || e2e_fail "build bench_empty_window first (-DKILN_BENCHMARKS=ON)"
[ -d "$root/data/plot" ] || e2e_fail "build the demo's data first (content/build.sh)"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Runs the game once in a fresh folder; prints the milliseconds to its first interface sound.
game_once() {
    local folder=$E2E_TMP/game$1 start pid
    mkdir -p "$folder" && ln -s "$root/data" "$folder/data"
    start=$(now_ms)
    (cd "$folder" && exec env DISPLAY="$E2E_DISPLAY" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=69 XDG_DATA_HOME="$folder/home" \
        "$build/bin/echowood" --sound-trace "$folder/trace.txt") >"$folder/game.out" 2>&1 &
    pid=$!
    until awk -F '\t' '$2 == "ui" || $2 == "music" || $2 == "speech" { found = 1 } END { exit !found }' \
        "$folder/trace.txt" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || e2e_fail "the game ended early"
        sleep 0.005
    done
    echo $(($(now_ms) - start))
    kill "$pid" && wait "$pid" 2>/dev/null
}

window_once() {
    local signal=$E2E_TMP/shown$1 start pid
    start=$(now_ms)
    DISPLAY="$E2E_DISPLAY" LIBGL_ALWAYS_SOFTWARE=1 "$window" "$signal" &
    pid=$!
    until [ -s "$signal" ]; do
        kill -0 "$pid" 2>/dev/null || e2e_fail "bench_empty_window ended early"
        sleep 0.005
    done
    echo $(($(now_ms) - start))
    kill "$pid" && wait "$pid" 2>/dev/null
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

games=()
windows=()
for ((run = 1; run <= runs; run++)); do
    windows+=("$(window_once "$run")")
    games+=("$(game_once "$run")")
    echo "run $run: empty window ${windows[-1]} ms, game to its first sound ${games[-1]} ms"
done
game=$(printf '%s\n' "${games[@]}" | median)
empty=$(printf '%s\n' "${windows[@]}" | median)
echo "median: empty window $empty ms, game $game ms, ratio $(awk -v g="$game" -v w="$empty" 'BEGIN { printf "%.2f", g / w }')"
