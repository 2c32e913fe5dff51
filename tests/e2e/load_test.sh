#!/usr/bin/env bash
# Loading a game from the in-game menu, by keys and by ear: a save on the quay, a walk down to the
# slip and out across the water, then the load from the in-game menu. The menu stays in front
# after a load, over the story's beds, which must at once be the quay's again (its ambience, and
# its music, which the water kept), not those of the water left behind; back in the story the
# quay's own are still playing and nothing of the sea comes back. Every line is heard to its
# end, as a listener would.
# Usage: load_test.sh GAME    (E2E_DATA names the demo's data/ folder)
source "$(dirname "$0")/harness.sh"

e2e_init "$1"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
folder=$E2E_TMP/game

wait_choices() {
    e2e_wait_heard ui ui_sfx/interaction_ding_select 120
}

# The lines of KIND written after line FROM of the trace, up to the first line of KIND2 ID2
# (or the end), as "KIND ID" lines.
heard_between() {
    awk -F '\t' -v from="$1" -v kind="$2" -v stop_kind="$3" -v stop_id="$4" \
        'NR > from && $2 == stop_kind && $3 == stop_id { exit } NR > from && $2 == kind { print $2, $3 }' \
        "$folder/trace.txt"
}

e2e_data "$folder"
e2e_start "$folder" -- --seed 1
e2e_wait_window
e2e_wait_heard screen 2 60
e2e_press Return state 9
e2e_wait_heard speech Menu_screen/title
e2e_press Return state 0
e2e_wait_heard screen 13
wait_choices

# Saved on the quay.
e2e_press space screen 28
e2e_wait_heard speech Game_menu_screen/title
e2e_press Down speech Game_menu_screen/map
e2e_press Down speech Game_menu_screen/save_game
e2e_press Return speech Game_menu_screen/save_game_done
e2e_press Escape screen 13
e2e_wait_heard speech Play_screen/title

# Down to the slip (the quay's second choice), then out on the water (the slip's third).
e2e_press Down ui ui_sfx/interaction_ding_select
e2e_press Return speech harbour/nar_walk_slip
wait_choices
e2e_press Down ui ui_sfx/interaction_ding_select
e2e_press Down ui ui_sfx/interaction_ding_select
e2e_key Return
e2e_wait_heard ambient amb/sea 120

# Loaded from the in-game menu, which stays in front.
e2e_press space screen 28
e2e_wait_heard speech Game_menu_screen/title
e2e_press Down speech Game_menu_screen/map
e2e_press Down speech Game_menu_screen/save_game
e2e_press Down speech Menu_screen/menu/load_game
from=$(wc -l <"$folder/trace.txt")
e2e_press Return speech Game_menu_screen/load_game_done
beds=$(heard_between "$from" ambient screen 13)
grep -qx "ambient amb/harbour" <<<"$beds" || e2e_fail "after the load the quay's ambience did not start under the menu: $beds"
# The water kept the harbour's music: it goes on, and nothing else has started since.
music=$(heard_between 0 music none none | tail -n 1)
[ "$music" = "music mus/harbour" ] || e2e_fail "after the load the music under the menu is $music"

# Back in the story, on the quay: its beds go on, the sea's do not come back.
from=$(wc -l <"$folder/trace.txt")
e2e_press Escape screen 13
wait_choices
[ -z "$(heard_between "$from" ambient none none | grep -v 'amb/harbour')" ] ||
    e2e_fail "back on the quay another ambience played: $(heard_between "$from" ambient none none)"
e2e_key alt+F4
e2e_wait_exit 30
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE, expected 0"
echo "PASS: load"
