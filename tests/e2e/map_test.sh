#!/usr/bin/env bash
# The maps by ear, in the real game on the demo's data: from the play screen the map key opens
# the local map (its title and the unfold sound), Return says where the player is, the map key
# leads on to the global map and Escape from there back to the story.
# Usage: map_test.sh GAME    (E2E_DATA names the demo's data/ folder)
source "$(dirname "$0")/harness.sh"

e2e_init "$1"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
folder=$E2E_TMP/game

e2e_data "$folder"
e2e_start "$folder" -- --seed 1
e2e_wait_window
e2e_wait_heard screen 2 60
e2e_press Return state 9
e2e_wait_heard speech Menu_screen/menu/new_game
e2e_press Return state 0
e2e_wait_heard screen 13
e2e_wait_heard ui ui_sfx/interaction_ding_select 60

e2e_press m screen 17
e2e_wait_heard ui ui_sfx/map_unfold
e2e_wait_heard speech Map_screen/map_scene
# The story starts on the quay.
e2e_press Return speech maps/nar_loc_quay

e2e_press m screen 16
e2e_wait_heard ui ui_sfx/map_unfold
e2e_wait_heard speech Map_screen/map_global
e2e_press Escape screen 13
e2e_wait_heard speech Play_screen/title

e2e_key alt+F4
e2e_wait_exit 30
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE, expected 0"
