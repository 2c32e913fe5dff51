#!/usr/bin/env bash
# The game's own developer console commands, typed as a developer types them: back-quote opens
# the console, the answer is read on standard error, back-quote closes it again.
# Usage: console_test.sh SCENARIO GAME    (E2E_DATA names the demo's data/ folder)
source "$(dirname "$0")/harness.sh"

scenario=$1
e2e_init "$2"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
folder=$E2E_TMP/console

# Waits until standard error holds TEXT.
wait_printed() {
    local i
    for ((i = 0; i < 400; i++)); do
        grep -qF "$1" "$folder/game.out" && return 0
        sleep 0.05
    done
    e2e_fail "the console did not print \"$1\""
}

# Opens the console, types the command and waits for its first line of answer, then closes it.
console() {
    local answer=$1
    shift
    e2e_press grave ui ui_sfx/console_open
    e2e_key "$@" Return
    wait_printed "$answer"
    e2e_press grave ui ui_sfx/console_close
}

case $scenario in
where)
    # Before a game, where says so; in the story, after its first lines have been heard to the
    # end, it names the scene, the node, the step, the place and what the player holds.
    e2e_data "$folder"
    e2e_to_main_menu "$folder" -- --seed 1
    e2e_wait_heard speech Menu_screen/menu/new_game
    console "No game in progress" w h e r e
    e2e_press Return state 0
    e2e_wait_heard speech harbour/nar_intro 60
    e2e_wait_heard ui ui_sfx/interaction_ding_select 60
    console "Held: " w h e r e
    for line in "> where" "Scene: Harbour (harbour)" "Node: " "Step: " "Place: "; do
        grep -qF "$line" "$folder/game.out" || e2e_fail "where did not print \"$line\""
    done
    e2e_key alt+F4
    e2e_expect_clean_exit
    ;;
*)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac
