#!/usr/bin/env bash
# The quick keys of the menus as a player who knows other audio games uses them, on the demo's
# data: Home, End, the pages and first letters on the main menu, F1 for help, Escape from the story
# to the game menu, and menus that wrap round once the options say so. Each scenario is one run of
# the real game in a folder of its own.
# Usage: menukeys_test.sh SCENARIO GAME
#        (E2E_DATA names the demo's data/ folder, KILNPLAY the kilnplay program, which tells how
#        long a sound of the archives lasts)
source "$(dirname "$0")/harness.sh"

scenario=$1
e2e_init "$2"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
folder=$E2E_TMP/game
user="$folder/home/Tarn_EN/user data"

# Starts the game and skips the splashes: the main menu of a first start says its title and its
# first item (New game, Settings, Instructions, Credits, a separator, Exit game).
to_main_menu() {
    e2e_data "$folder"
    e2e_to_main_menu "$folder" "$@"
    e2e_wait_heard speech Menu_screen/menu/new_game
}

# Presses KEY until the menu speaks the item ID, and fails unless the select ding was heard with
# it; the mark ends past both.
moved() {
    local key=$1 id=$2 before=$E2E_MARK spoken ding
    e2e_press "$key" speech "$id"
    spoken=$E2E_MARK
    E2E_MARK=$before
    ding=$(e2e_trace_find ui ui_sfx/ding_select)
    [ -n "$ding" ] || e2e_fail "$key moved to $id without the select ding"
    E2E_MARK=$((ding > spoken ? ding : spoken))
}

# True when the trace has a line of KIND (and ID, when given) after line FROM.
heard_since() {
    awk -F '\t' -v from="$1" -v kind="$2" -v id="${3:-}" \
        'NR > from && $2 == kind && (id == "" || $3 == id) { found = 1 } END { exit !found }' "$folder/trace.txt"
}

# Presses KEY once and fails unless the menu answers with the interface sound SOUND and says
# nothing.
refused() {
    local key=$1 sound=$2 before=$E2E_MARK
    # Pressed again if unanswered: a screen that has just said its first item may still be
    # fading in, and takes no key until it has.
    e2e_press "$key" ui "$sound"
    sleep 0.3 # time enough for a label to start, had the key moved
    heard_since "$before" speech && e2e_fail "$key spoke when it should only have played $sound"
    e2e_mark
}

# The text shown for the trace line that the last wait found.
text_at_mark() {
    awk -F '\t' -v line="$E2E_MARK" 'NR == line { print $4; exit }' "$folder/trace.txt"
}

# Presses W at a choice and waits until the play screen has said LAST: sets WHERE to the speech
# lines from the press to LAST, each followed by a space.
say_where() {
    local last=$1 before
    sleep 0.5 # the choice's own words
    e2e_mark
    before=$E2E_MARK
    e2e_key w
    e2e_wait_heard speech "$last" 30
    WHERE=$(awk -F '\t' -v from="$before" -v to="$E2E_MARK" 'NR > from && NR <= to && $2 == "speech" { printf "%s ", $3 }' \
        "$folder/trace.txt")
}

# The game time of the trace line that the last wait found.
heard_at() {
    awk -F '\t' -v line="$E2E_MARK" 'NR == line { print $1; exit }' "$folder/trace.txt"
}

case $scenario in
main_menu)
    # Sound plays at a sound card's pace (the disk driver waits a mixing pass of 69.7 ms after
    # each pass), so that the help is heard out in the time a player hears it.
    to_main_menu SDL_DISKAUDIODELAY=70
    moved End Universal_screen/exit_game
    refused End ui_sfx/ding_down
    moved Home Menu_screen/menu/new_game
    refused Home ui_sfx/ding_up
    moved c Menu_screen/menu/credits
    moved i Menu_screen/menu/instructions
    refused x ui_sfx/ding_none
    moved s Menu_screen/menu/settings
    # Four items are left below Settings: a page stops at the last.
    moved Next Universal_screen/exit_game
    refused Next ui_sfx/ding_down
    moved Prior Menu_screen/menu/new_game

    # F1 speaks the help, and the player listens to the end before the next key.
    e2e_press F1 speech Help/MainMenuScreen
    started=$(heard_at)
    length=$("$KILNPLAY" "$E2E_DATA/res/dialogs.pak:help/mainmenuscreen.ogg" --out "$E2E_TMP/help.wav" \
        >/dev/null 2>&1 && soxi -D "$E2E_TMP/help.wav") || e2e_fail "kilnplay cannot play the main menu's help"
    sleep "$(awk -v l="$length" 'BEGIN { print l + 1 }')"
    moved Down Menu_screen/menu/settings
    awk -v a="$started" -v b="$(heard_at)" -v l="$length" 'BEGIN { exit !(b - a >= l - 0.3) }' ||
        e2e_fail "the help ($length s) was not heard out"

    # In the story Escape opens the game menu as Space does, cutting the first line short; F1 is
    # the game menu's help; Escape there goes back to the story.
    moved Up Menu_screen/menu/new_game
    e2e_press Return state 0
    e2e_wait_heard screen 13
    for ((i = 0; i < 600; i++)); do
        heard_since "$E2E_MARK" speech && break
        sleep 0.05
    done
    e2e_press Escape screen 28
    e2e_wait_heard speech Game_menu_screen/title
    e2e_press F1 speech Help/GameMenuScreen
    e2e_press Escape screen 13
    e2e_wait_heard speech Play_screen/title
    e2e_key alt+F4
    e2e_expect_clean_exit
    ;;
wrap)
    # Menus wrap round once the options say so: the setting is said with its value, applies at
    # once on the main menu, and is kept in the profile.
    to_main_menu
    moved s Menu_screen/menu/settings
    e2e_press Return screen 10
    e2e_wait_heard speech Options_screen/menu/volume
    # Off by default, as menus always were: the top refuses Up.
    refused Up ui_sfx/ding_up
    moved m Options_screen/menu/wrap
    e2e_wait_heard speech Options_screen/menu/wrap_off
    [ "$(text_at_mark)" = Off ] || e2e_fail "the setting's value was shown as '$(text_at_mark)'"
    e2e_key Return
    e2e_wait_heard speech Options_screen/menu/wrap
    e2e_wait_heard speech Options_screen/menu/wrap_on
    [ "$(text_at_mark)" = On ] || e2e_fail "the new value was shown as '$(text_at_mark)'"
    e2e_press Escape screen 1
    e2e_wait_heard speech Menu_screen/title
    moved Home Menu_screen/menu/new_game
    before_up=$E2E_MARK
    moved Up Universal_screen/exit_game
    heard_since "$before_up" ui ui_sfx/ding_up && e2e_fail "the top of the menu refused Up with wrapping on"
    moved Down Menu_screen/menu/new_game
    e2e_key alt+F4
    e2e_expect_clean_exit
    grep -q '<key name="wrap" type="int">1</key>' "$user/profiles/Profiles.xml" ||
        e2e_fail "the profile did not keep the wrapping menus"
    ;;
where)
    # W in the story says the scene, the place and the step's title, then what the player
    # carries, each group's name before its objects; H says the story's help, which names W.
    to_main_menu -- --seed 1
    e2e_press Return state 0
    e2e_wait_heard screen 13
    e2e_skip_to_choices
    say_where Play_screen/where_nothing_held
    [ "$WHERE" = "maps/nar_loc_harbour maps/nar_loc_quay harbour/nar_title_quay Play_screen/where_nothing_held " ] ||
        e2e_fail "at the start W said: $WHERE"
    e2e_press h speech Help/PlayScreen
    case $(text_at_mark) in *"W says where you are"*) ;; *) e2e_fail "the story's help does not name W" ;; esac
    # The choices again, with the select ding that the walk waits for.
    e2e_press Down ui ui_sfx/interaction_ding_select
    e2e_key Up
    # With this seed these choices lead through the slip, where Tobin gives the lantern, to the
    # mouth of the caves; Orla's ember came before.
    e2e_take_choices 1 2 2 2 1 2 2 2 1 2 1 2 3
    e2e_skip_to_choices
    say_where items/nar_lantern
    [ "$WHERE" = "maps/nar_loc_caves maps/nar_loc_mouth caves/nar_title_mouth Play_screen/where_holding \
items/nar_group_glass items/nar_ember items/nar_group_tools items/nar_lantern " ] || e2e_fail "with the lantern W said: $WHERE"
    e2e_key alt+F4
    e2e_expect_clean_exit
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
