#!/usr/bin/env bash
# Where no window can be opened, the game says why and what to do, keeps SDL's error in its log
# and ends with its own exit status (2), never with an abort and a core dump.
# Usage: no_window_test.sh SCENARIO GAME
#   no_display    DISPLAY unset, and set but empty
#   unreachable   DISPLAY names a display nobody serves
#   no_glx        a display without the GLX extension
source "$(dirname "$0")/harness.sh"

scenario=$1
exit_no_window=2

# expect_no_window FOLDER TEXT: the run in FOLDER ended as it should, saying TEXT.
expect_no_window() {
    local folder=$1 text=$2
    E2E_FOLDER=$folder
    [ "$E2E_EXIT_CODE" = "$exit_no_window" ] || e2e_fail "exit code $E2E_EXIT_CODE, expected $exit_no_window"
    [ "$(e2e_count "$text" "$folder/game.out")" = 1 ] || e2e_fail "the output does not say: $text"
    [ "$(e2e_count "xvfb-run ./run.sh" "$folder/game.out")" = 1 ] || e2e_fail "the output names no way out"
    [ "$(e2e_count "Can't open the window: " "$folder/errors.log")" = 1 ] || e2e_fail "no log line"
    [ "$(e2e_count "Application started" "$folder/errors.log")" = 0 ] || e2e_fail "the game started anyway"
}

case $scenario in
no_display)
    e2e_init "$2"
    folder=$E2E_TMP/unset
    mkdir -p "$folder"
    # Not through e2e_start, which always names the private display.
    (cd "$folder" && exec env -u DISPLAY SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$folder/audio.raw" \
        LSAN_OPTIONS="suppressions=$E2E_HARNESS_DIR/lsan.supp:print_suppressions=0" "$E2E_GAME") \
        >"$folder/game.out" 2>&1 </dev/null
    E2E_EXIT_CODE=$?
    expect_no_window "$folder" "there is no display to open it on (DISPLAY is not set)"

    e2e_start "$E2E_TMP/empty" DISPLAY=
    e2e_wait_exit 30
    expect_no_window "$E2E_TMP/empty" "there is no display to open it on (DISPLAY is not set)"
    ;;
unreachable)
    e2e_init "$2"
    display=:59999
    [ -e /tmp/.X11-unix/X59999 ] && e2e_fail "display $display exists here; the test needs it absent"
    e2e_start "$E2E_TMP/game" DISPLAY=$display
    e2e_wait_exit 30
    expect_no_window "$E2E_TMP/game" "the display DISPLAY=\"$display\" cannot be reached"
    ;;
no_glx)
    e2e_init "$2" -extension GLX
    e2e_start "$E2E_TMP/game"
    e2e_wait_exit 30
    expect_no_window "$E2E_TMP/game" "the display DISPLAY=\"$E2E_DISPLAY\" has no OpenGL (SDL says: "
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "no_window_$scenario passed"
