#!/usr/bin/env bash
# The game as a player meets it: by keys alone, listening to what it says through its sound
# trace. Each scenario starts the real game on the demo's data in a folder of its own.
# Usage: game_test.sh SCENARIO GAME    (E2E_DATA names the demo's data/ folder)
source "$(dirname "$0")/harness.sh"

scenario=$1
e2e_init "$2"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
folder=$E2E_TMP/game
user=$folder/home/Tarn_EN/user\ data

# Starts the game in `folder` and skips the splashes with a key: the main menu speaks its title.
to_main_menu() {
    e2e_to_main_menu "$folder" "$@"
}

expect_exit() {
    e2e_expect_clean_exit
}

# The first choice of a menu is offered (the interactions menu speaks its selected item).
wait_choices() {
    e2e_wait_heard ui ui_sfx/interaction_ding_select "${1:-60}"
}

case $scenario in
main_menu)
    # A first start: the title, then the first item; up at the top is refused; help.
    e2e_data "$folder"
    to_main_menu
    # The music is the first thing heard, before the first splash has faded in.
    first_sound=$(awk -F '\t' '$2 == "music" || $2 == "speech" || $2 == "ui" { print $2, $3; exit }' "$folder/trace.txt")
    [ "$first_sound" = "music ui_music/main_theme" ] || e2e_fail "the first sound is $first_sound"
    [ "$(awk -F '\t' '$2 == "music" { print NR; exit }' "$folder/trace.txt")" -lt \
        "$(awk -F '\t' '$2 == "screen" { print NR; exit }' "$folder/trace.txt")" ] ||
        e2e_fail "the music waited for the first splash"
    e2e_wait_heard speech Menu_screen/menu/new_game
    [ "$(e2e_trace_text speech Menu_screen/menu/continue)" = "" ] || e2e_fail "a first start offers to continue"
    e2e_press Up ui ui_sfx/ding_up
    e2e_press h speech Help/MainMenuScreen
    e2e_key alt+F4
    expect_exit
    ;;
play)
    # A new game: the first node's dialog, a choice taken by the arrows, repeat, a save from the
    # in-game menu and back; Alt+F4 then writes the automatic save and the profiles, and the next
    # start continues where the player was.
    e2e_data "$folder"
    to_main_menu -- --seed 1
    e2e_wait_heard speech Menu_screen/menu/new_game
    e2e_press Return state 0
    e2e_wait_heard screen 13
    e2e_wait_heard speech harbour/nar_intro
    wait_choices
    first=$(tail -n 1 "$folder/trace.txt")
    e2e_press Down ui ui_sfx/interaction_ding_select
    # The second choice of the quay leads down to the slip.
    e2e_press Return speech harbour/nar_walk_slip
    e2e_press r speech harbour/nar_walk_slip
    e2e_press space ui ui_sfx/ding_enter
    e2e_wait_heard screen 28
    e2e_wait_heard speech Game_menu_screen/title
    e2e_press Down speech Game_menu_screen/map
    e2e_press Down speech Game_menu_screen/save_game
    e2e_press Return speech Game_menu_screen/save_game_done
    ls "$user"/saves/*_save.xml >/dev/null 2>&1 || e2e_fail "no saved game on disk"
    e2e_press Escape screen 13
    e2e_wait_heard speech Play_screen/title
    e2e_key alt+F4
    expect_exit
    ls "$user"/saves/*_auto_save.xml >/dev/null 2>&1 || e2e_fail "no automatic save on disk"
    [ -s "$user/profiles/Profiles.xml" ] || e2e_fail "profiles/Profiles.xml was not written"

    to_main_menu
    e2e_wait_heard speech Menu_screen/menu/continue
    e2e_press Return state 2
    e2e_wait_heard screen 13
    # Back at the slip, not at the start of the story.
    wait_choices
    e2e_heard speech harbour/nar_intro && e2e_fail "continuing started the story again"
    e2e_key alt+F4
    expect_exit
    ;;
volume)
    e2e_data "$folder"
    to_main_menu
    e2e_press Down speech Menu_screen/menu/settings
    e2e_press Return screen 10
    e2e_wait_heard speech Options_screen/menu/volume
    e2e_press Return screen 11
    e2e_wait_heard speech Volume_screen/menu/music
    e2e_wait_heard speech Volume_screen/menu/8
    e2e_press Right speech Volume_screen/menu/9
    e2e_press Escape screen 10
    e2e_key alt+F4
    expect_exit
    grep -q 9 "$user/profiles/Profiles.xml" || e2e_fail "the new volume was not kept"
    ;;
listening)
    # The speech rate and the ducking on the volume screen, by keys: each new value is said at
    # once and the test sentence follows; both are kept in the profiles for the next start.
    e2e_data "$folder"
    to_main_menu
    e2e_press Down speech Menu_screen/menu/settings
    e2e_press Return screen 10
    e2e_wait_heard speech Options_screen/menu/volume
    e2e_press Return screen 11
    e2e_wait_heard speech Volume_screen/menu/music
    for item in ambient dialogs sfx ui speech_rate; do
        e2e_press Down speech Volume_screen/menu/$item
    done
    e2e_wait_heard speech Volume_screen/menu/0
    e2e_wait_heard speech Volume_screen/menu/test_sound_speech
    # One press each: a press that is not heard at once is not repeated, as it would change
    # the value twice.
    e2e_key Right
    e2e_wait_heard speech Volume_screen/menu/1
    e2e_wait_heard speech Volume_screen/menu/test_sound_speech
    e2e_press Down speech Volume_screen/menu/ducking
    e2e_wait_heard speech Volume_screen/menu/4
    e2e_key Left
    e2e_wait_heard speech Volume_screen/menu/3
    e2e_wait_heard speech Volume_screen/menu/test_sound_speech
    e2e_key Left
    e2e_wait_heard speech Volume_screen/menu/2
    e2e_wait_heard speech Volume_screen/menu/test_sound_speech
    e2e_press Escape screen 10
    e2e_key alt+F4
    expect_exit
    profiles=$user/profiles/Profiles.xml
    grep -q '<key name="speechRate" type="int">1</key>' "$profiles" || e2e_fail "the speech rate was not kept"
    grep -q '<key name="ducking" type="int">2</key>' "$profiles" || e2e_fail "the ducking was not kept"
    ;;
quit)
    # The quit confirmation from the main menu says its title and question, then "no", which has
    # the focus: Return once more by habit goes back to the main menu. "Yes" ends the program with
    # status 0.
    e2e_data "$folder"
    to_main_menu
    e2e_wait_heard speech Menu_screen/menu/new_game
    e2e_press Down speech Menu_screen/menu/settings
    e2e_key Down Down Down Down # past the separator, and once more at the bottom
    e2e_wait_heard speech Universal_screen/exit_game
    e2e_press Return screen 29
    # Heard out, one after another, with no key between them.
    e2e_wait_heard speech CloseGame_screen/title
    e2e_wait_heard speech CloseGame_screen/description
    e2e_wait_heard speech Universal_screen/no
    e2e_press Return state 9
    e2e_wait_heard screen 1
    e2e_heard state 10 && e2e_fail "the second Return quit"
    e2e_wait_heard speech Universal_screen/exit_game
    e2e_press Return screen 29
    e2e_wait_heard speech Universal_screen/no
    e2e_press Down speech Universal_screen/yes
    e2e_press Return state 10
    expect_exit
    [ "$(e2e_count "Application quit" "$folder/errors.log")" = 1 ] || e2e_fail "OnQuit did not run once"
    ;;
damaged_profiles)
    e2e_data "$folder"
    mkdir -p "$user/profiles"
    printf '<registry><profiles><prof' >"$user/profiles/Profiles.xml"
    to_main_menu
    e2e_wait_heard speech Menu_screen/menu/new_game
    [ "$(e2e_count "FILE ERROR Profiles could not be read" "$folder/errors.log")" = 1 ] ||
        e2e_fail "the damaged profiles were not reported"
    [ "$(e2e_count "XML ERROR Not well-formed: user data/profiles/Profiles.xml line 1:" "$folder/errors.log")" = 1 ] ||
        e2e_fail "the profiles file was not reported once as not well-formed"
    [ -f "$user/profiles/Profiles.xml.damaged" ] || e2e_fail "the damaged file was not kept"
    e2e_key alt+F4
    expect_exit
    ;;
console)
    # The developer console as a player who cannot see it meets it. Back-quote opens it with its
    # sound, just as a new game begins: the story stands still (nothing new is said) while the
    # keys go to the console, "help" prints its lines on standard error, and back-quote again
    # closes it with its sound and the story begins.
    e2e_data "$folder"
    to_main_menu -- --seed 1
    e2e_wait_heard speech Menu_screen/menu/new_game
    # Keys are dropped while the menu's fade still lifts: a refused Up shows that it is over, so
    # that Return and back-quote arrive together.
    e2e_press Up ui ui_sfx/ding_up
    e2e_key Return grave
    e2e_wait_heard ui ui_sfx/console_open
    e2e_key h e l p Return
    for ((i = 0; i < 200; i++)); do
        grep -qF "9. timeskew skew: set time skew" "$folder/game.out" && break
        sleep 0.05
    done
    grep -qF "> help" "$folder/game.out" || e2e_fail "the typed line is not on standard error"
    grep -qF "1. assets: show managed assets" "$folder/game.out" || e2e_fail "no help lines on standard error"
    grep -qF "9. timeskew skew: set time skew" "$folder/game.out" || e2e_fail "the help lines stop short"
    sleep 1
    said=$(awk -F '\t' -v from="$E2E_MARK" 'NR > from && $2 == "speech"' "$folder/trace.txt")
    [ -z "$said" ] || e2e_fail "the story went on while the console was open: $said"
    e2e_key grave
    e2e_wait_heard ui ui_sfx/console_close
    e2e_wait_heard speech harbour/nar_intro 60
    wait_choices
    e2e_key alt+F4
    expect_exit
    ;;
missing_plot)
    # Every archive but the story's own: the interface works, the story is empty.
    mkdir -p "$folder/data/plot" "$folder/data/res"
    for archive in "$E2E_DATA"/plot/*.pak "$E2E_DATA"/res/*.pak; do
        name=${archive#"$E2E_DATA"/}
        [ "$name" = plot/plot.pak ] || ln -s "$archive" "$folder/data/$name"
    done
    to_main_menu
    e2e_wait_heard speech Menu_screen/menu/new_game
    [ "$(e2e_count "PLOT ERROR Invalid Plot version" "$folder/errors.log")" = 1 ] ||
        e2e_fail "the missing story was not reported"
    e2e_key alt+F4
    expect_exit
    ;;
walkthrough)
    # A whole walk of the demo by keys, as a player would take it, to its ending screen. The
    # game draws its weighted choices as storywalk does (--seed 1), so the walkthrough's numbers
    # name the same choices.
    e2e_data "$folder"
    to_main_menu -- --seed 1
    e2e_walk "${WALKTHROUGH:-swept_away}"
    e2e_wait_heard state 27 120
    e2e_wait_heard screen 25
    e2e_key alt+F4
    expect_exit
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
