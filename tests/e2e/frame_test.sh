#!/usr/bin/env bash
# The application frame seen from outside: window, caption, pause, Alt+F4, closing, -x2, resizing.
# Usage: frame_test.sh SCENARIO GAME
source "$(dirname "$0")/harness.sh"

scenario=$1
e2e_init "$2"
folder=$E2E_TMP/game

expect_clean_exit() {
    e2e_wait_exit 30
    [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE, expected 0"
    local quits
    quits=$(e2e_count "Application quit" "$folder/errors.log")
    [ "$quits" = 1 ] || e2e_fail "OnQuit ran $quits times, expected once"
}

case $scenario in
caption)
    e2e_start "$folder"
    e2e_wait_window
    [ "$(e2e_caption)" = "$E2E_TITLE" ] || e2e_fail "caption \"$(e2e_caption)\""
    [ "$(e2e_window_size)" = "768 1024" ] || e2e_fail "window is $(e2e_window_size)"
    [ "$(e2e_count "Application started" "$folder/errors.log")" = 1 ] || e2e_fail "OnStart not traced once"
    e2e_close_window
    expect_clean_exit
    ;;
pause)
    e2e_start "$folder"
    e2e_wait_window
    e2e_key Pause
    e2e_wait_caption "$E2E_TITLE (paused)"
    e2e_expect_running
    e2e_key Pause
    e2e_wait_caption "$E2E_TITLE"
    e2e_key alt+F4
    expect_clean_exit
    ;;
alt_f4)
    e2e_start "$folder"
    e2e_wait_window
    e2e_key F4
    e2e_expect_running 1
    e2e_key alt+F4
    expect_clean_exit
    ;;
close)
    e2e_start "$folder"
    e2e_wait_window
    e2e_close_window
    expect_clean_exit
    ;;
x2)
    e2e_start "$folder" -- -x2
    e2e_wait_window
    [ "$(e2e_window_size)" = "1536 2048" ] || e2e_fail "-x2 window is $(e2e_window_size)"
    e2e_key alt+F4
    expect_clean_exit

    # The window options set the logical size, which -x2 doubles as well.
    rm -f "$folder/errors.log"
    e2e_start "$folder" -- --width 600 -h 800 -x2
    e2e_wait_window
    [ "$(e2e_window_size)" = "1200 1600" ] || e2e_fail "--width 600 -h 800 -x2 window is $(e2e_window_size)"
    e2e_key alt+F4
    expect_clean_exit
    ;;
resize)
    e2e_start "$folder"
    e2e_wait_window
    xdotool windowsize "$E2E_WINDOW" 900 700 || e2e_fail "xdotool could not resize the window"
    for ((i = 0; i < 100; i++)); do
        [ "$(e2e_count "Window resized to 900 x 700" "$folder/errors.log")" = 1 ] && break
        sleep 0.1
    done
    [ "$(e2e_count "Window resized to 900 x 700" "$folder/errors.log")" = 1 ] || e2e_fail "OnResize did not see 900 x 700"
    e2e_expect_running
    [ "$(e2e_window_size)" = "900 700" ] || e2e_fail "window is $(e2e_window_size)"
    e2e_key alt+F4
    expect_clean_exit
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
