#!/usr/bin/env bash
# What the game costs while it waits: CPU seconds per second of the game process while the main
# menu waits for a key, and while the first dialog of a new game plays, on a private Xvfb with
# Mesa's software OpenGL, sound paced as a sound card would (SDL's disk driver into /dev/null at
# the pass length). Prints each thread's share, so that what dominates can be seen: the main
# thread (the game and the OpenGL calls), Mesa's llvmpipe threads (drawing), the SDL audio thread
# (mixing and decoding).
# Usage: bench/game/idle_bench.sh BUILD_DIR [SECONDS]   (default 10 s per measure)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
seconds=${2:-10}
source "$root/tests/e2e/harness.sh"
e2e_init "$build/bin/echowood"
[ -d "$root/data/plot" ] || e2e_fail "build the demo's data first (content/build.sh)"
folder=$E2E_TMP/game
mkdir -p "$folder" && ln -s "$root/data" "$folder/data"
ticks=$(getconf CLK_TCK)

# "kind ticks" for every thread of the game, ticks = user + system time. The main thread has the
# process's id; Mesa names its drawing threads "llvmpipe-N"; SDL 1.2 leaves its audio thread with
# the program's name.
thread_times() {
    local task
    for task in /proc/"$E2E_PID"/task/*; do
        # The name is between parentheses and may hold spaces; the times are fields 14 and 15.
        awk -v main="$E2E_PID" '{ match($0, /\(.*\)/); name = substr($0, RSTART + 1, RLENGTH - 2);
               split(substr($0, RSTART + RLENGTH + 1), f, " ");
               kind = $1 == main ? "main" : (name ~ /^llvmpipe/ ? "llvmpipe" : (name == "echowood" ? "audio" : "other"));
               print kind, f[12] + f[13] }' "$task/stat" 2>/dev/null
    done
}

# Measures `seconds` and prints the CPU per second in total and by kind of thread.
measure() {
    local label=$1 before after
    before=$(thread_times)
    sleep "$seconds"
    after=$(thread_times)
    { echo "$before" | sed 's/^/B /'; echo "$after" | sed 's/^/A /'; } | awk -v s="$seconds" -v t="$ticks" -v label="$label" '
        $1 == "B" { b[$2] += $3 } $1 == "A" { a[$2] += $3 }
        END { total = 0; line = "";
              for (k in a) { c = (a[k] - b[k]) / t / s; total += c; line = line sprintf("  %s %.3f", k, c) }
              printf "%s: %.3f CPU s/s;%s\n", label, total, line }'
}

e2e_start "$folder" SDL_DISKAUDIODELAY=69
e2e_wait_window 60
e2e_wait_heard screen 2 120
e2e_press Return state 9
e2e_wait_heard speech Menu_screen/menu/new_game 60
sleep 2
measure "main menu waiting"
e2e_press Return state 0
e2e_wait_heard speech harbour/nar_intro 60
measure "first dialog playing"
e2e_key alt+F4
e2e_wait_exit 30
