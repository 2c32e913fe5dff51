#!/usr/bin/env bash
# The menu screens as a player meets them by ear, on the demo's data: what each says when it is
# entered, when a key moves in it and when a choice is made there. Each scenario starts the real
# game in a folder of its own.
# Usage: menus_test.sh SCENARIO GAME   (E2E_DATA names the demo's data/ folder, KILNPAK the archive
# tool)
source "$(dirname "$0")/harness.sh"

scenario=$1
e2e_init "$2"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
folder=$E2E_TMP/game

# Starts the game and skips the splashes: the main menu says its title and its first item.
to_main_menu() {
    e2e_data "$folder"
    e2e_to_main_menu "$folder" "$@"
    e2e_wait_heard speech Menu_screen/menu/new_game
}

expect_exit() {
    e2e_key alt+F4
    e2e_expect_clean_exit
}

# The IDs of the speech lines after the mark, one a line.
speech_since_mark() {
    awk -F '\t' -v from="$E2E_MARK" 'NR > from && $2 == "speech" { print $3 }' "$folder/trace.txt"
}

# Presses KEY once and waits for the interface effect that answers it, scroll or a ding, in
# EFFECT; moves the mark past it.
scroll_press() {
    local key=$1 i found
    e2e_key "$key"
    for ((i = 0; i < 200; i++)); do
        found=$(awk -F '\t' -v from="$E2E_MARK" 'NR > from && $2 == "ui" { print NR, $3; exit }' "$folder/trace.txt")
        if [ -n "$found" ]; then
            E2E_MARK=${found%% *}
            EFFECT=${found#* }
            return 0
        fi
        sleep 0.05
    done
    e2e_fail "$key gave no sound on the instructions"
}

# The text of the trace line at the mark (the one the last wait found).
text_at_mark() {
    awk -F '\t' -v line="$E2E_MARK" 'NR == line { print $4 }' "$folder/trace.txt"
}

# The knob of the scroll bar in the last screenshot: sets KNOB_COUNT, KNOB_TOP, KNOB_LEFT.
knob_extent() {
    local count top bottom left
    read -r count top bottom left _ < <(python3 "$E2E_HARNESS_DIR/text_extent.py" "$E2E_SHOT" \
        "$E2E_SHOT_SIZE" "$knob_colour") || e2e_fail "cannot read the screenshot"
    KNOB_COUNT=$count KNOB_TOP=$top KNOB_LEFT=$left
    echo "knob: $count pixels from row $top, column $left"
}

case $scenario in
instructions)
    # The instructions: the title, then the whole text, heard out while the player scrolls by
    # line (no key cuts it short); the text starts at the top of the screen beside a scroll bar
    # whose knob goes down with it; the end is a ding; help and repeat work there too.
    source "$(dirname "$0")/screen_text.sh"
    text_colour=232,238,244    # the instructions picture's letters (content/pictures/interface.txt)
    knob_colour=156,195,224    # res/images/scroll/scroll_button.png
    to_main_menu
    e2e_press Down speech Menu_screen/menu/settings
    e2e_press Down speech Menu_screen/menu/instructions
    e2e_press Return screen 21
    e2e_wait_heard speech Instruction_screen/title
    e2e_wait_heard speech Instruction_screen/dialog
    content_top=$(($(e2e_picture_height images/backgrounds/logo_a.png) + $(e2e_picture_height images/backgrounds/title_a.png)))
    hotkeys=$(e2e_picture_height images/backgrounds/softkeys_a.png)
    e2e_screenshot
    read -r COUNT TOP BOTTOM _ < <(python3 "$E2E_HARNESS_DIR/text_extent.py" "$E2E_SHOT" "$E2E_SHOT_SIZE" \
        "$text_colour" "$content_top" $((1024 - hotkeys - 1))) || e2e_fail "cannot read the screenshot"
    echo "text: $COUNT pixels in rows $TOP to $BOTTOM"
    [ "$COUNT" -ge 500 ] || e2e_fail "the instructions show no text"
    [ "$TOP" -lt $((content_top + 60)) ] || e2e_fail "the text starts $((TOP - content_top)) pixels below the top of its view"
    knob_extent
    [ "$KNOB_COUNT" -ge 50 ] || e2e_fail "no scroll bar knob beside the instructions"
    [ "$KNOB_LEFT" -ge 700 ] || e2e_fail "the scroll bar's knob is not at the right edge (column $KNOB_LEFT)"
    first_knob=$KNOB_TOP
    scroll_press Up
    [ "$EFFECT" = ui_sfx/ding_up ] || e2e_fail "Up at the top gave $EFFECT, not ui_sfx/ding_up"
    presses=0
    scroll_press Down
    while [ "$EFFECT" = ui_sfx/scroll ]; do
        presses=$((presses + 1))
        [ "$presses" -lt 60 ] || e2e_fail "Down never reached the end of the instructions"
        scroll_press Down
    done
    [ "$EFFECT" = ui_sfx/ding_down ] || e2e_fail "the end of the instructions gave $EFFECT, not ui_sfx/ding_down"
    echo "$presses lines down to the end, then ui_sfx/ding_down"
    [ "$presses" -ge 3 ] || e2e_fail "the instructions ended after $presses lines"
    sleep 0.3 # the last frame drawn
    e2e_screenshot
    knob_extent
    [ "$KNOB_TOP" -gt $((first_knob + 200)) ] || e2e_fail "the knob did not go down with the text"
    said=$(speech_since_mark)
    [ -z "$said" ] || e2e_fail "scrolling said something: $said"
    e2e_press h speech Help/InstructionScreen
    e2e_press r speech Instruction_screen/dialog
    e2e_press Escape screen 1
    expect_exit
    ;;
profiles)
    # The profiles say which player is the current one, and choosing another is confirmed on the
    # main menu before its title, each heard out.
    to_main_menu
    e2e_press Down speech Menu_screen/menu/settings
    e2e_press Return screen 10
    e2e_wait_heard speech Options_screen/menu/volume
    e2e_press Down speech Options_screen/menu/change_profile
    e2e_press Return screen 7
    e2e_wait_heard speech Profile_screen/menu/title
    e2e_wait_heard speech Profile_screen/menu/profile_1
    e2e_wait_heard speech Profile_screen/menu/current
    e2e_press Down speech Profile_screen/menu/profile_2
    e2e_heard speech Profile_screen/menu/current && e2e_fail "another player was said as the current one"
    e2e_press Return state 9
    e2e_wait_heard screen 1
    e2e_wait_heard speech Profile_screen/chosen
    e2e_wait_heard speech Profile_screen/menu/profile_2
    [ "$(text_at_mark)" = "Player two" ] || e2e_fail "the chosen player was named '$(text_at_mark)'"
    e2e_wait_heard speech Menu_screen/title
    expect_exit
    ;;
volume)
    # A change on the volume screen says the setting's name with its new value, "Music", "9 of
    # 10", as the row shows them.
    to_main_menu
    e2e_press Down speech Menu_screen/menu/settings
    e2e_press Return screen 10
    e2e_wait_heard speech Options_screen/menu/volume
    e2e_press Return screen 11
    e2e_wait_heard speech Volume_screen/menu/music
    e2e_wait_heard speech Volume_screen/menu/8
    [ "$(text_at_mark)" = "8 of 10" ] || e2e_fail "the value is said as '$(text_at_mark)', not out of 10"
    # One press: the name, then the new value, each said in full.
    e2e_key Right
    e2e_wait_heard speech Volume_screen/menu/music
    e2e_wait_heard speech Volume_screen/menu/9
    [ "$(text_at_mark)" = "9 of 10" ] || e2e_fail "the new value is said as '$(text_at_mark)'"
    e2e_press Escape screen 10
    expect_exit
    ;;
back_to_story)
    # Back from the in-game menu and from the map to a waiting choice: "Back to the story", then
    # the choice that has the focus, heard out.
    to_main_menu -- --seed 1
    e2e_press Return state 0
    e2e_wait_heard screen 13
    e2e_wait_heard ui ui_sfx/interaction_ding_select 90
    e2e_press Down speech harbour/you_go_slip
    e2e_press space screen 28
    e2e_wait_heard speech Game_menu_screen/title
    e2e_press Escape screen 13
    e2e_wait_heard speech Play_screen/title
    e2e_wait_heard speech harbour/you_go_slip
    e2e_press m screen 17
    e2e_wait_heard speech Map_screen/map_scene
    e2e_press Escape screen 13
    e2e_wait_heard speech Play_screen/title
    e2e_wait_heard speech harbour/you_go_slip
    # The focus stayed on the second choice: Return takes it.
    e2e_press Return speech harbour/nar_walk_slip
    expect_exit
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
