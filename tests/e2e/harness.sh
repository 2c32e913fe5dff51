# Drives the real game end to end on a private X server, as a player would: start it, wait for
# its window, press keys, read the caption, close the window, wait for it to end.
#
# Source this file, then:
#   e2e_init GAME [XVFB OPTION...]
#                                 the game's executable; starts a private Xvfb (Mesa's software
#                                 OpenGL) and a scratch folder $E2E_TMP, both removed on exit;
#                                 the options go to Xvfb last (-extension GLX: no OpenGL)
#   e2e_start FOLDER [VAR=VALUE...] [-- ARGUMENTS...]
#                                 starts the game with FOLDER as its working directory (made if
#                                 missing); its output goes to FOLDER/game.out, its user data to
#                                 FOLDER/home (XDG_DATA_HOME) and its sound trace to
#                                 FOLDER/trace.txt. SDL sound goes to the "disk" driver, which
#                                 with no delay pulls the mixer as fast as it can (so speech runs
#                                 faster than real time), into /dev/null, unless the VAR=VALUEs
#                                 say else
#   e2e_wait_window [SECONDS]     waits for the game's window; sets E2E_WINDOW
#   e2e_key KEY...                presses keys with xdotool (XTEST) in the focused window, e.g.
#                                 e2e_key Pause, e2e_key alt+F4, e2e_key Down Return
#   e2e_caption                   prints the window's caption
#   e2e_wait_caption TEXT [SECONDS]   waits until the caption is exactly TEXT
#   e2e_window_size               prints the window's "WIDTH HEIGHT" in pixels
#   e2e_close_window              asks the window to close, as a window manager's close button
#   e2e_running                   true while the game runs
#   e2e_expect_running [SECONDS]  fails unless the game still runs after SECONDS (default 0.5)
#   e2e_wait_exit [SECONDS]       waits for the game to end; sets E2E_EXIT_CODE
#   e2e_expect_clean_exit [SECONDS]
#                                 waits for the game to end and fails unless its status is 0
#   e2e_skip_to_choices           presses Backspace, which only cuts short what is being said
#                                 (Escape opens the game menu), until the play screen offers its
#                                 choices, as a player who has heard enough may
#   e2e_take_choices N...         for each number, e2e_skip_to_choices, then moves down to that
#                                 choice (1 is the first) and takes it
#   e2e_walk NAME                 from the main menu, starts a new game and takes the choices of
#                                 the walkthrough $E2E_WALKTHROUGHS/NAME.txt, each line cut short
#                                 (its expectations and comments are storywalk's; other steps fail)
#   e2e_to_main_menu FOLDER [VAR=VALUE...] [-- ARGUMENTS...]
#                                 e2e_start, then skips the splashes with a key: returns once the
#                                 main menu has said its title
#   e2e_stop                      ends the game if it still runs (TERM, then KILL)
#   e2e_count TEXT FILE           prints how many lines of FILE contain TEXT
#   e2e_data FOLDER               links the demo's data/ (from $E2E_DATA) into FOLDER
#   e2e_mark                      later waits look only at trace lines written after this
#   e2e_wait_heard KIND ID [SECONDS]
#                                 waits for a trace line of KIND ("speech", "ui", "screen",
#                                 "state", ...) and ID after the mark; moves the mark past it
#   e2e_press KEY KIND ID         presses KEY until the trace answers with KIND and ID (a screen
#                                 drops keys while it fades in, which the trace does not show);
#                                 a press is repeated only after 2 s without the answer
#   e2e_heard KIND ID             true when such a line was written after the mark
#   e2e_trace_text KIND ID        prints the TEXT field of the first such line after the mark
#   e2e_fail MESSAGE              reports, shows the game's output and errors.log, exits 1
#
# Tools: Xvfb, xdotool and xwininfo (setup.sh installs them); the window closer is the
# e2e_close_window program built beside the tests and found through $E2E_CLOSE_WINDOW.
# Every test gets its own X server, so tests may run in parallel and need no outer display.

set -uo pipefail

E2E_HARNESS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_GAME=""
E2E_TMP=""
E2E_DISPLAY=""
E2E_XVFB_PID=""
E2E_PID=""
E2E_FOLDER=""
E2E_WINDOW=""
E2E_EXIT_CODE=""
E2E_TITLE="Tarn: Glass Harbour"

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "$E2E_FOLDER" ]; then
        [ -f "$E2E_FOLDER/game.out" ] && { echo "--- game output" >&2; cat "$E2E_FOLDER/game.out" >&2; }
        [ -f "$E2E_FOLDER/errors.log" ] && { echo "--- errors.log" >&2; cat "$E2E_FOLDER/errors.log" >&2; }
        [ -f "$E2E_FOLDER/trace.txt" ] && { echo "--- end of the sound trace" >&2; tail -n 40 "$E2E_FOLDER/trace.txt" >&2; }
    fi
    exit 1
}

e2e_cleanup() {
    e2e_stop
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
        E2E_XVFB_PID=""
    fi
    [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
}

e2e_init() {
    E2E_GAME=$(realpath "$1") || e2e_fail "no game executable: $1"
    shift
    [ -x "$E2E_GAME" ] || e2e_fail "not an executable: $E2E_GAME"
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/echowood-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    # -displayfd picks a free display number and writes it once the server accepts clients.
    Xvfb -displayfd 3 -screen 0 2048x2304x24 +extension GLX -nolisten tcp -noreset "$@" \
        3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.out" 2>&1 &
    E2E_XVFB_PID=$!
    local i
    for ((i = 0; i < 200; i++)); do
        if grep -q '^[0-9][0-9]*$' "$E2E_TMP/display" 2>/dev/null; then
            E2E_DISPLAY=":$(cat "$E2E_TMP/display")"
            export DISPLAY=$E2E_DISPLAY
            return 0
        fi
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    cat "$E2E_TMP/xvfb.out" >&2
    e2e_fail "the X server did not start"
}

e2e_start() {
    E2E_FOLDER=$1
    shift
    mkdir -p "$E2E_FOLDER"
    # In a sanitizer build the system's X, OpenGL and SDL libraries report what they keep
    # until exit; lsan.supp excuses those libraries and no others.
    local environment=(DISPLAY="$E2E_DISPLAY" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk
                       SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0 XDG_DATA_HOME="$E2E_FOLDER/home"
                       LSAN_OPTIONS="suppressions=$E2E_HARNESS_DIR/lsan.supp:print_suppressions=0")
    # Mesa unloads its software driver when the window closes, and what the driver keeps until
    # then would be reported from an unknown module that lsan.supp cannot name: loaded from the
    # start, it stays, and its allocations keep the driver's name.
    local driver=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
    if [ -f "$driver" ]; then
        environment+=(LD_PRELOAD="$driver" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0")
    fi
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        environment+=("$1")
        shift
    done
    [ "${1:-}" = "--" ] && shift
    E2E_WINDOW=""
    E2E_EXIT_CODE=""
    e2e_mark # a run in the same folder appends to the trace of the one before
    (cd "$E2E_FOLDER" && exec env "${environment[@]}" "$E2E_GAME" --sound-trace "$E2E_FOLDER/trace.txt" "$@") \
        >"$E2E_FOLDER/game.out" 2>&1 &
    E2E_PID=$!
}

E2E_MARK=0 # trace lines before this one are not looked at

e2e_data() {
    [ -n "${E2E_DATA:-}" ] && [ -d "$E2E_DATA" ] || e2e_fail "E2E_DATA does not name the demo's data folder"
    mkdir -p "$1"
    ln -sfn "$E2E_DATA" "$1/data"
}

e2e_mark() {
    E2E_MARK=$({ wc -l <"$E2E_FOLDER/trace.txt"; } 2>/dev/null || echo 0)
}

# The number of the first trace line after the mark with KIND and ID, or nothing.
e2e_trace_find() {
    awk -F '\t' -v from="$E2E_MARK" -v kind="$1" -v id="$2" \
        'NR > from && $2 == kind && $3 == id { print NR; exit }' "$E2E_FOLDER/trace.txt" 2>/dev/null
}

e2e_heard() {
    [ -n "$(e2e_trace_find "$1" "$2")" ]
}

e2e_wait_heard() {
    local kind=$1 id=$2 seconds=${3:-30} i line
    for ((i = 0; i < seconds * 20; i++)); do
        line=$(e2e_trace_find "$kind" "$id")
        if [ -n "$line" ]; then
            E2E_MARK=$line
            return 0
        fi
        e2e_running || e2e_fail "the game ended while waiting for $kind $id"
        sleep 0.05
    done
    echo "--- trace after line $E2E_MARK" >&2
    tail -n +"$((E2E_MARK + 1))" "$E2E_FOLDER/trace.txt" >&2
    e2e_fail "no $kind $id in the sound trace after $seconds s"
}

e2e_press() {
    local key=$1 kind=$2 id=$3 try i
    for ((try = 0; try < 5; try++)); do
        e2e_key "$key"
        for ((i = 0; i < 40; i++)); do
            if [ -n "$(e2e_trace_find "$kind" "$id")" ]; then
                e2e_wait_heard "$kind" "$id"
                return 0
            fi
            e2e_running || e2e_fail "the game ended while waiting for $kind $id"
            sleep 0.05
        done
    done
    e2e_wait_heard "$kind" "$id" 1
}

e2e_trace_text() {
    awk -F '\t' -v from="$E2E_MARK" -v kind="$1" -v id="$2" \
        'NR > from && $2 == kind && $3 == id { print $4; exit }' "$E2E_FOLDER/trace.txt" 2>/dev/null
}

e2e_running() {
    [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null
}

e2e_wait_window() {
    local seconds=${1:-30} i ids
    for ((i = 0; i < seconds * 10; i++)); do
        ids=$(xdotool search --name "^$E2E_TITLE" 2>/dev/null)
        if [ -n "$ids" ]; then
            E2E_WINDOW=$(echo "$ids" | head -n 1)
            # No window manager gives the focus: take it, so that keys reach the game.
            xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || xdotool windowfocus "$E2E_WINDOW"
            return 0
        fi
        e2e_running || e2e_fail "the game ended before its window appeared"
        sleep 0.1
    done
    e2e_fail "no window after $seconds s"
}

e2e_key() {
    [ -n "$E2E_WINDOW" ] || e2e_fail "e2e_key before the window appeared"
    xdotool key --delay 50 "$@" || e2e_fail "xdotool could not press $*"
}

e2e_caption() {
    xdotool getwindowname "$E2E_WINDOW" 2>/dev/null
}

e2e_wait_caption() {
    local expected=$1 seconds=${2:-10} i
    for ((i = 0; i < seconds * 20; i++)); do
        [ "$(e2e_caption)" = "$expected" ] && return 0
        sleep 0.05
    done
    e2e_fail "caption is \"$(e2e_caption)\", expected \"$expected\""
}

e2e_window_size() {
    xwininfo -id "$E2E_WINDOW" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'
}

e2e_close_window() {
    [ -n "${E2E_CLOSE_WINDOW:-}" ] || e2e_fail "E2E_CLOSE_WINDOW is not set"
    "$E2E_CLOSE_WINDOW" "$E2E_WINDOW" || e2e_fail "could not ask the window to close"
}

e2e_expect_running() {
    sleep "${1:-0.5}"
    e2e_running || e2e_fail "the game ended unexpectedly"
}

e2e_wait_exit() {
    local seconds=${1:-30} i
    for ((i = 0; i < seconds * 20; i++)); do
        if ! e2e_running; then
            wait "$E2E_PID"
            E2E_EXIT_CODE=$?
            E2E_PID=""
            return 0
        fi
        sleep 0.05
    done
    e2e_fail "the game still runs after $seconds s"
}

e2e_expect_clean_exit() {
    e2e_wait_exit "${1:-30}"
    [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE, expected 0"
}

e2e_to_main_menu() {
    e2e_start "$@"
    e2e_wait_window
    e2e_wait_heard screen 2 60
    e2e_press Return state 9
    e2e_wait_heard screen 1
    e2e_wait_heard speech Menu_screen/title
}

e2e_skip_to_choices() {
    local i
    for ((i = 0; i < 240; i++)); do
        [ -n "$(e2e_trace_find ui ui_sfx/interaction_ding_select)" ] && break
        e2e_key BackSpace
        sleep 0.5
    done
    e2e_wait_heard ui ui_sfx/interaction_ding_select 5
}

e2e_walk() {
    local file="$E2E_WALKTHROUGHS/$1.txt" word expectation=0
    local -a choices=()
    [[ -r $file ]] || e2e_fail "no walkthrough $1"
    # The menu's numbers are pressed; an expectation (expect:KIND and the word after it) and a
    # comment are for storywalk, which checks them. Steps by id or held object have no key here.
    for word in $(sed 's/#.*//' "$file" | tr ',' ' '); do
        if ((expectation)); then
            expectation=0
        elif [[ $word == expect:* ]]; then
            expectation=1
        elif [[ $word =~ ^[0-9]+$ ]]; then
            choices+=("$word")
        else
            e2e_fail "walkthrough $1: the step $word cannot be taken by keys (only choice numbers can)"
        fi
    done
    e2e_press Return state 0
    e2e_wait_heard screen 13
    e2e_take_choices "${choices[@]}"
}

e2e_take_choices() {
    local choice i
    for choice in "$@"; do
        e2e_skip_to_choices
        for ((i = 1; i < choice; i++)); do
            e2e_press Down ui ui_sfx/interaction_ding_select
        done
        e2e_key Return
    done
}

e2e_stop() {
    if e2e_running; then
        kill "$E2E_PID" 2>/dev/null
        local i
        for ((i = 0; i < 40; i++)); do
            e2e_running || break
            sleep 0.05
        done
        kill -9 "$E2E_PID" 2>/dev/null
        wait "$E2E_PID" 2>/dev/null
    fi
    E2E_PID=""
}

e2e_count() {
    grep -c -F -- "$1" "$2" 2>/dev/null || true
}
