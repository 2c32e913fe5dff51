#!/usr/bin/env bash
# The loudness of everything, changed during the story: plus and minus (main block and keypad)
# step the master level and say it, the game menu's Settings opens the volume screen, which
# shows it, and its Back returns to the game menu; the profile keeps it. One run of the real
# game on the demo's data.
# Usage: volumeplay_test.sh SCENARIO GAME    (E2E_DATA names the demo's data/ folder)
source "$(dirname "$0")/harness.sh"

scenario=$1
e2e_init "$2"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
folder=$E2E_TMP/game
user="$folder/home/Tarn_EN/user data"

# The text shown for the trace line that the last wait found.
text_at_mark() {
    awk -F '\t' -v line="$E2E_MARK" 'NR == line { print $4; exit }' "$folder/trace.txt"
}

# Presses KEY and waits until the level LEVEL is said, and fails unless it is shown as "LEVEL of
# 10".
level_said() {
    local key=$1 level=$2
    e2e_press "$key" speech "Volume_screen/menu/$level"
    [ "$(text_at_mark)" = "$level of 10" ] || e2e_fail "$key said the level as '$(text_at_mark)'"
}

case $scenario in
story)
    e2e_data "$folder"
    e2e_to_main_menu "$folder"
    e2e_wait_heard speech Menu_screen/menu/new_game
    e2e_press Return state 0
    e2e_wait_heard screen 13
    # The player listens to the opening to its end, without a key, until the choices are offered.
    e2e_wait_heard ui ui_sfx/interaction_ding_select 180
    sleep 0.5 # the first choice's own words
    level_said minus 9
    level_said minus 8
    level_said KP_Add 9
    level_said KP_Subtract 8
    level_said equal 9
    level_said minus 8

    # The game menu's Settings: the volume screen shows the level as its last setting.
    e2e_press Escape screen 28
    e2e_wait_heard speech Game_menu_screen/title
    e2e_press End speech Universal_screen/back
    e2e_press Up speech Game_menu_screen/main_menu
    e2e_press Up speech Game_menu_screen/settings
    e2e_press Return screen 11
    e2e_wait_heard speech Volume_screen/title
    e2e_press End speech Universal_screen/back
    e2e_press Up speech Volume_screen/menu/master
    e2e_wait_heard speech Volume_screen/menu/8
    # Back returns to the game menu, on the item that was chosen.
    e2e_press Escape screen 28
    e2e_wait_heard speech Game_menu_screen/settings
    e2e_key alt+F4
    e2e_expect_clean_exit
    grep -q '<key name="master" type="int">8</key>' "$user/profiles/Profiles.xml" ||
        e2e_fail "the profile did not keep the master level"
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
