#!/usr/bin/env bash
# The equipment by keys on the demo: after the choices that bring Tobin's lantern, the equipment
# key opens the equipment from the play screen (its title and the unfolding sound), Down and
# Return enter the tools, a refused step speaks the lantern again (and the item screen shows the
# lantern's description in its colour), Return lights it (the sound of lighting, then how it is now),
# Return puts it out (the sound of putting out) and lights it again, and
# Back twice returns to the play screen, which offers its choices again.
# Usage: equipment_test.sh GAME    (E2E_DATA names the demo's data/ folder, KILNPAK the archive tool)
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
e2e_wait_heard speech Menu_screen/title
e2e_press Return state 0
e2e_wait_heard screen 13
# With this seed these choices lead down to the slip, where Tobin gives the lantern.
e2e_take_choices 1 2 2 2 1 2 2 2 1 2 1 2 3
e2e_skip_to_choices

e2e_press c screen 14
e2e_wait_heard ui ui_sfx/character_object_unfold
e2e_wait_heard speech Equipment_screen/title
# The groups in their order: the glass (Orla's ember) before the tools.
e2e_wait_heard speech items/nar_group_glass
e2e_press Down speech items/nar_group_tools
e2e_press Return screen 15
# Its title is the group's name, heard as it is shown.
e2e_wait_heard speech items/nar_group_tools
e2e_heard speech Item_Screen/title && e2e_fail "the item screen spoke 'Item' while it shows the group's name"
e2e_wait_heard speech items/nar_lantern
e2e_press Left ui ui_sfx/ding_up
e2e_wait_heard speech items/nar_lantern
e2e_screenshot
e2e_text_extent character_object_description
[ "$COUNT" -ge 200 ] || e2e_fail "the item screen shows no description in its colour"
e2e_mark
e2e_press Return speech obj/lantern_on
e2e_wait_heard speech items/nar_lantern_lit
e2e_heard speech obj/lantern_off && e2e_fail "lighting the lantern played the sound of putting it out"
# Return again puts it out, with its own sound.
e2e_press Return speech obj/lantern_off
e2e_wait_heard speech items/nar_lantern_dark
e2e_press Return speech obj/lantern_on
e2e_wait_heard speech items/nar_lantern_lit
e2e_press Escape screen 14
e2e_heard ui ui_sfx/character_object_unfold && e2e_fail "the unfolding sound played again on return"
e2e_wait_heard speech items/nar_group_tools
e2e_press Escape screen 13
e2e_skip_to_choices
e2e_key alt+F4
e2e_wait_exit 30
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE, expected 0"
echo "PASS: equipment"
