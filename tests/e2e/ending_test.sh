#!/usr/bin/env bash
# The endings and the credits as a player meets them: a walkthrough is played by keys to its
# ending, and from there the player only listens. In the listening scenarios sound plays at its
# own pace (the disk driver waits a mixing pass's length after each pass), so that the times of
# the sound trace are the times at which a player hears things.
# Usage: ending_test.sh SCENARIO GAME
#        (E2E_DATA names the demo's data/ folder, E2E_WALKTHROUGHS its walkthroughs, KILNPLAY the
#        kilnplay program, which tells how long a sound of the archives lasts)
source "$(dirname "$0")/harness.sh"

scenario=$1
e2e_init "$2"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
folder=$E2E_TMP/game

# A mixing pass is 3072 frames at 44100 Hz, 69.7 ms: with this wait the sound is heard no faster
# than it would be from a sound card.
at_its_own_pace=(SDL_DISKAUDIODELAY=70)
# How long the end screen stays once its title has been said, when no key is pressed.
end_hold=5

to_main_menu() {
    e2e_to_main_menu "$folder" "$@"
}

expect_exit() {
    e2e_expect_clean_exit
}

# The game time of the trace line that the last wait found.
heard_at() {
    awk -F '\t' -v line="$E2E_MARK" 'NR == line { print $1; exit }' "$folder/trace.txt"
}

# Seconds that a sound of the demo's archives lasts, as the game's mixer plays it
# ("plot/dialogs.pak:caves/nar_end_adrift.ogg").
sound_length() {
    "$KILNPLAY" "$E2E_DATA/$1" --out "$E2E_TMP/length.wav" >/dev/null 2>&1 || e2e_fail "kilnplay cannot play $1"
    soxi -D "$E2E_TMP/length.wav"
}

# Fails with MESSAGE unless LATER - EARLIER >= AT_LEAST seconds.
expect_apart() {
    local earlier=$1 later=$2 at_least=$3 message=$4
    awk -v a="$earlier" -v b="$later" -v d="$at_least" 'BEGIN { exit !(b - a >= d) }' ||
        e2e_fail "$message: $(awk -v a="$earlier" -v b="$later" 'BEGIN { printf "%.2f", b - a }') s, expected at least $at_least s"
}

# After the last choice of a walk the player presses nothing: the ending DIALOG (in ARCHIVE) is
# heard whole before the end screen speaks TITLE. Sets title_said to the time of the title.
title_said=""
listen_to_ending() {
    local dialog=$1 archive=$2 title=$3 started shown length
    e2e_wait_heard speech "$dialog" 120
    started=$(heard_at)
    length=$(sound_length "$archive")
    [ -n "$length" ] || e2e_fail "no length for $archive"
    e2e_wait_heard screen 25 $((${length%.*} * 3 + 60))
    shown=$(heard_at)
    e2e_wait_heard speech "$title"
    title_said=$(heard_at)
    # Give or take the fade to the end screen and a mixing pass.
    expect_apart "$started" "$shown" "$(awk -v l="$length" 'BEGIN { print l - 0.3 }')" \
        "the ending $dialog ($length s) was cut short by the end screen"
}

case $scenario in
final_ending)
    # The final ending, then the credits, heard to the end without a key: the credits read who
    # made the story and hand back to the main menu by themselves.
    e2e_data "$folder"
    to_main_menu "${at_its_own_pace[@]}" -- --seed 1
    e2e_walk relight
    listen_to_ending lighthouse/nar_end_dawn plot/dialogs.pak:lighthouse/nar_end_dawn.ogg EndGame_screen/title
    e2e_wait_heard screen 26 60
    expect_apart "$title_said" "$(heard_at)" "$end_hold" "the end screen did not stay to be read"
    e2e_wait_heard music ui_music/credits_mix
    e2e_wait_heard speech Credits_screen/title
    e2e_wait_heard speech Credits_screen/text
    read_from=$(heard_at)
    text_length=$(sound_length res/dialogs.pak:labels/credits_screen_text.ogg)
    [ -n "$text_length" ] || e2e_fail "no length for the credits' text"
    e2e_wait_heard screen 1 240
    expect_apart "$read_from" "$(heard_at)" "$text_length" "the credits left before they were read"
    e2e_wait_heard speech Menu_screen/title
    e2e_key alt+F4
    expect_exit
    ;;
try_again_ending)
    # An ending after which the story may be tried again: its own title, then the main menu by
    # itself, which offers to try again first.
    e2e_data "$folder"
    to_main_menu "${at_its_own_pace[@]}" -- --seed 1
    e2e_walk swept_away
    listen_to_ending caves/nar_end_adrift plot/dialogs.pak:caves/nar_end_adrift.ogg EndGame_screen/title_try_again
    e2e_wait_heard screen 1 60
    expect_apart "$title_said" "$(heard_at)" "$end_hold" "the end screen did not stay to be read"
    e2e_wait_heard speech Menu_screen/title
    e2e_wait_heard speech Menu_screen/menu/try_again
    e2e_key alt+F4
    expect_exit
    ;;
credits_keys)
    # The credits from the main menu: their text follows the title, H says where the player is
    # and stays, and any other key returns to the main menu.
    e2e_data "$folder"
    to_main_menu
    e2e_wait_heard speech Menu_screen/menu/new_game
    e2e_press Down speech Menu_screen/menu/settings
    e2e_press Down speech Menu_screen/menu/instructions
    e2e_press Down speech Menu_screen/menu/credits
    e2e_press Return screen 26
    e2e_wait_heard speech Credits_screen/title
    e2e_wait_heard speech Credits_screen/text
    e2e_press h speech Help/CreditsScreen
    sleep 1
    e2e_heard state 9 && e2e_fail "the help key left the credits"
    e2e_press Escape state 9
    e2e_wait_heard screen 1
    e2e_wait_heard speech Menu_screen/title
    e2e_key alt+F4
    expect_exit
    ;;
credits_picture)
    # What a sighted player sees while the credits rise: the words come up over the screen's
    # picture, and no straight edge of the credits picture cuts across it. The widest run of
    # columns along which two neighbouring rows differ is a letter's stroke for the words, and the
    # whole width for the edge of a flat band.
    e2e_data "$folder"
    to_main_menu
    e2e_wait_heard speech Menu_screen/menu/new_game
    e2e_press Down speech Menu_screen/menu/settings
    e2e_press Down speech Menu_screen/menu/instructions
    e2e_press Down speech Menu_screen/menu/credits
    e2e_press Return screen 26
    read -r width height < <(e2e_window_size)
    for moment in 4 10 16; do
        sleep 6
        import -window "$E2E_WINDOW" -colorspace gray -depth 8 "gray:$E2E_TMP/shot.gray" 2>/dev/null ||
            e2e_fail "no screenshot"
        # Below the logo and the title bars (150 pixels).
        edge=$(python3 - "$E2E_TMP/shot.gray" "$width" 150 <<'PYTHON'
import sys
pixels = open(sys.argv[1], "rb").read()
width = int(sys.argv[2])
widest = (0, 0)
for y in range(int(sys.argv[3]), len(pixels) // width - 1):
    row, below = pixels[y * width:(y + 1) * width], pixels[(y + 1) * width:(y + 2) * width]
    run = 0
    for x in range(width):
        run = run + 1 if abs(row[x] - below[x]) >= 4 else 0
        widest = max(widest, (run, y))
print(*widest)
PYTHON
        )
        read -r run row <<<"$edge"
        [ "$run" -lt 200 ] || e2e_fail "about ${moment} s into the credits a straight edge $run pixels wide crosses the window at y = $row"
    done
    e2e_key alt+F4
    expect_exit
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
