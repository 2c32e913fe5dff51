#!/usr/bin/env bash
# An author playing a story hears that a script failed: with --author the first script error of
# the run opens the developer console with its sound and shows the error; Escape closes it and the
# keys go back to the game. A player's game (no --author) logs the same line and stays closed.
# The demo's data is copied with its first script (the opening step's) broken.
# Usage: author_test.sh GAME    (E2E_DATA names the demo's data/ folder, KILNPAK the archive tool)
source "$(dirname "$0")/harness.sh"

e2e_init "$1"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
[ -x "${KILNPAK:-}" ] || e2e_fail "KILNPAK does not name the archive tool"

# The demo's archives, with plot/res.pak packed anew around a script that does not parse.
broken=$E2E_TMP/data
mkdir -p "$broken/plot" "$broken/res"
for archive in "$E2E_DATA"/plot/*.pak "$E2E_DATA"/res/*.pak; do
    name=${archive#"$E2E_DATA"/}
    [ "$name" = plot/res.pak ] || ln -s "$archive" "$broken/$name"
done
"$KILNPAK" extract "$E2E_DATA/plot/res.pak" "$E2E_TMP/res" >/dev/null || e2e_fail "res.pak cannot be extracted"
script=$E2E_TMP/res/scripts/quay_intro.lua
[ -f "$script" ] || e2e_fail "the demo has no scripts/quay_intro.lua"
echo 'lantern_lit = = false' >>"$script"
"$KILNPAK" create "$broken/plot/res.pak" "$E2E_TMP/res" >/dev/null || e2e_fail "res.pak cannot be packed"

error="LUA ERROR plot/res/scripts/quay_intro.lua"
where="(run by interaction node"

# From the main menu to a new game, up to the line logged for the broken script.
play_to_error() {
    local folder=$1 i
    shift
    mkdir -p "$folder"
    ln -sfn "$broken" "$folder/data"
    e2e_to_main_menu "$folder" -- --seed 1 "$@"
    e2e_wait_heard speech Menu_screen/menu/new_game
    e2e_press Return state 0
    for ((i = 0; i < 1200; i++)); do
        grep -qF "$error" "$folder/errors.log" 2>/dev/null && break
        sleep 0.05
    done
    [ "$(e2e_count "$error" "$folder/errors.log")" = 1 ] || e2e_fail "the broken script was not logged once"
    grep -F "$error" "$folder/errors.log" | grep -qF "$where" || e2e_fail "the log line does not name the step"
}

# A player's game: the story goes on to its first choices, heard to the end, and the console
# never opens.
folder=$E2E_TMP/player
play_to_error "$folder"
e2e_wait_heard ui ui_sfx/interaction_ding_select 120
[ "$(e2e_count ui_sfx/console_open "$folder/trace.txt")" = 0 ] || e2e_fail "the console opened in a player's game"
e2e_key alt+F4
e2e_expect_clean_exit

# An author's game: the console opens by itself, heard, and shows the error with its step.
folder=$E2E_TMP/author
play_to_error "$folder" --author
e2e_wait_heard ui ui_sfx/console_open 60
for ((i = 0; i < 400; i++)); do
    grep -qF "$where" "$folder/game.out" && break
    sleep 0.05
done
grep -F "$error" "$folder/game.out" | grep -qF "$where" || e2e_fail "the console did not show the error"
# Escape closes it, and the keys are the game's again: the story goes on to its first choices,
# heard to the end, and Down moves through them.
e2e_press Escape ui ui_sfx/console_close
e2e_wait_heard ui ui_sfx/interaction_ding_select 120
e2e_press Down ui ui_sfx/interaction_ding_down
[ "$(e2e_count ui_sfx/console_open "$folder/trace.txt")" = 1 ] || e2e_fail "the console opened more than once"
e2e_key alt+F4
e2e_expect_clean_exit
