#!/usr/bin/env bash
# The maps by ear, in the real game on the demo's data: from the play screen the map key opens
# the local map (its title and the unfold sound), Return says where the player is, which the
# picture marks, the arrows are heard moving the map and knocking at its edges, the map key
# leads on to the global map and Escape from there back to the story.
# Usage: map_test.sh GAME    (E2E_DATA names the demo's data/ folder, KILNPAK the archive tool)
source "$(dirname "$0")/harness.sh"

e2e_init "$1"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
folder=$E2E_TMP/game
source "$(dirname "$0")/screen_text.sh"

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

# Seen: the player's place is marked ("you are here", in gold) where the view, centred on it as
# far as the map's edges allow, shows it: the quay, 300 pixels from the map's left edge.
e2e_screenshot
read -r COUNT TOP BOTTOM LEFT RIGHT < <(python3 "$E2E_HARNESS_DIR/text_extent.py" "$E2E_SHOT" "$E2E_SHOT_SIZE" 255,212,0)
echo "you are here: $COUNT pixels in rows $TOP to $BOTTOM, columns $LEFT to $RIGHT"
[ "$COUNT" -ge 200 ] || e2e_fail "the player's place is not marked on the map"
[ "$LEFT" -gt 200 ] && [ "$RIGHT" -lt 400 ] || e2e_fail "the mark is not over the quay"

# Heard: the arrows move the map with a soft sound, and a knock says where it cannot go further.
# The harbour's map is 32 pixels wider than the view and the quay near its left edge: a press or
# two reaches the right edge (a short press glides some 25 pixels), and from there the left arrow
# moves it again, as far as the left edge.
e2e_press Right ui ui_sfx/map_edge
e2e_press Left ui ui_sfx/map_move
e2e_press Left ui ui_sfx/map_edge
# Held, the map keeps sounding while it moves: up from the quay, near the map's foot.
xdotool keydown Up || e2e_fail "xdotool could not hold Up"
e2e_wait_heard ui ui_sfx/map_move
e2e_wait_heard ui ui_sfx/map_move
xdotool keyup Up || e2e_fail "xdotool could not let go of Up"

e2e_press m screen 16
e2e_wait_heard ui ui_sfx/map_unfold
e2e_wait_heard speech Map_screen/map_global
e2e_press Escape screen 13
e2e_wait_heard speech Play_screen/title

e2e_key alt+F4
e2e_wait_exit 30
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE, expected 0"
