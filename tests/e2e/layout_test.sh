#!/usr/bin/env bash
# Where the screens land in windows of other sizes, and how large the developer console writes,
# seen in screenshots of the real window on the demo's data:
#   x2       -x2 doubles everything: the 768 × 1024 screens fill the 1536 × 2048 window, each
#            pixel of a splash picture a block of 2 × 2.
#   wide     --width 1280 --height 800: the screens stand in the middle, 768 wide, with black on
#            both sides from the first splash on (no loading picture left over), and no resize
#            by hand is needed.
#   console  the console's text is drawn at twice the font's size under -x2 on its own, and at
#            the size the "textsize" command asks for.
# Usage: layout_test.sh SCENARIO GAME   (E2E_DATA names the demo's data/, KILNPAK the archive tool)
source "$(dirname "$0")/harness.sh"

scenario=$1
e2e_init "$2"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
folder=$E2E_TMP/game
source "$(dirname "$0")/screen_text.sh"
splashes=(images/backgrounds/splash_1.png images/backgrounds/splash_2.png images/backgrounds/splash_3.png
          images/backgrounds/splash_4.png)

# The number of pixels in which two raw RGB pictures of SIZE differ.
differing() {
    compare -metric AE -size "$3" -depth 8 "rgb:$1" "rgb:$2" null: 2>&1 | cut -d' ' -f1
}

# Screenshots until PART of one (an ImageMagick geometry, after OPERATIONS) shows a splash picture
# cut to the same part (CUT, a geometry of the picture); fails after SECONDS.
# Usage: wait_for_splash SECONDS SIZE "OPERATIONS" CUT
wait_for_splash() {
    local seconds=$1 size=$2 operations=$3 cut=$4 picture end
    end=$((SECONDS + seconds))
    for picture in "${splashes[@]}"; do
        convert "$E2E_RES/$picture" -alpha off -crop "$cut" +repage -depth 8 "rgb:$E2E_TMP/$(basename "$picture").rgb"
    done
    while [ $SECONDS -lt $end ]; do
        e2e_running || e2e_fail "the game ended while waiting for a splash"
        e2e_screenshot
        # shellcheck disable=SC2086
        convert -size "$E2E_SHOT_SIZE" -depth 8 "rgb:$E2E_SHOT" $operations +repage -depth 8 "rgb:$E2E_TMP/part.rgb"
        for picture in "${splashes[@]}"; do
            if cmp -s "$E2E_TMP/part.rgb" "$E2E_TMP/$(basename "$picture").rgb"; then
                echo "seen: $picture"
                return 0
            fi
        done
        sleep 0.2
    done
    e2e_fail "no splash picture in the window's part $operations (a window of $E2E_SHOT_SIZE; differing from the last splash in $(differing "$E2E_TMP/part.rgb" "$E2E_TMP/$(basename "${splashes[3]}").rgb" "$size") pixels)"
}

# The brightest channel anywhere in GEOMETRY of the last screenshot, 0 to 255.
brightest() {
    convert -size "$E2E_SHOT_SIZE" -depth 8 "rgb:$E2E_SHOT" -crop "$1" +repage -format "%[fx:round(maxima * 255)]" info:
}

# Opens the console once the first splash is shown (keys before it would go to the loading
# frames), and waits until it is drawn.
open_console() {
    e2e_wait_heard screen 2 60
    e2e_press grave ui ui_sfx/console_open
}

# Types a console command and waits for its answer on standard error.
console_command() {
    local answer=$1 i
    shift
    e2e_key "$@" Return
    for ((i = 0; i < 200; i++)); do
        grep -qF "$answer" "$folder/game.out" && break
        sleep 0.05
    done
    grep -qF "$answer" "$folder/game.out" || e2e_fail "the console did not answer \"$answer\""
    sleep 0.5 # a few frames, so that the screenshot shows it
}

# Sets ROWS to the height of the white text (white added over the veil) in the window's bottom
# ROWS rows: the input line.
input_line_height() {
    e2e_screenshot
    local height=${E2E_SHOT_SIZE#*x}
    read -r COUNT TOP BOTTOM _ < <(python3 "$E2E_HARNESS_DIR/text_extent.py" "$E2E_SHOT" "$E2E_SHOT_SIZE" \
        255,255,255 $((height - $1)) $((height - 1)))
    [ "$COUNT" -gt 0 ] || e2e_fail "no console text in the bottom $1 rows"
    ROWS=$((BOTTOM - TOP + 1))
}

e2e_data "$folder"
case $scenario in
x2)
    e2e_start "$folder" -- -x2
    e2e_wait_window
    [ "$(e2e_window_size)" = "1536 2048" ] || e2e_fail "-x2 window is $(e2e_window_size)"
    wait_for_splash 60 768x1024 "-sample 50%" 768x1024+0+0
    ;;
wide)
    e2e_start "$folder" -- --width 1280 --height 800
    e2e_wait_window
    [ "$(e2e_window_size)" = "1280 800" ] || e2e_fail "the window is $(e2e_window_size)"
    # 768 × 800 in the middle: the splash, centred, loses 112 rows at its top and at its foot.
    wait_for_splash 60 768x800 "-crop 768x800+256+0" 768x800+0+112
    [ "$(brightest 256x800+0+0)" = 0 ] || e2e_fail "the window's left side is not black"
    [ "$(brightest 256x800+1024+0)" = 0 ] || e2e_fail "the window's right side is not black"
    ;;
console)
    e2e_start "$folder" -- -x2
    e2e_wait_window
    open_console
    sleep 0.5
    # The '>' of the input line fills the font's 7 rows: 4 window pixels each under -x2 at
    # double size, 2 at single size. The bottom 28 rows hold the input line alone at both sizes.
    input_line_height 28
    [ "$ROWS" -ge 16 ] || e2e_fail "under -x2 the console's text is $ROWS rows high, not doubled"
    console_command "Console text at single size" t e x t s i z e space 1
    input_line_height 28
    [ "$ROWS" -le 14 ] || e2e_fail "textsize 1 left the console's text $ROWS rows high"
    console_command "Console text at double size" t e x t s i z e space 2
    input_line_height 28
    [ "$ROWS" -ge 16 ] || e2e_fail "textsize 2 left the console's text $ROWS rows high"
    e2e_key grave
    e2e_wait_heard ui ui_sfx/console_close
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
e2e_key alt+F4
e2e_wait_exit 30
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE, expected 0"
echo "PASS: $scenario"
