#!/usr/bin/env bash
# What a sighted player reads: screenshots of the real window show the interface's words in their
# colours where the layout puts them. The main menu of a first start: the selected first row's
# words in the highlight colour within one row, the other rows' words below it over several rows.
# A new game: the place's name in the title bar, the story log's words above the choices, the
# selected choice's words within one row, both 20 pixels in from the window's edge.
# Usage: text_test.sh GAME   (E2E_DATA names the demo's data/ folder, KILNPAK the archive tool)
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
# A refused Up shows that the fade is over and the menu stands still.
e2e_press Up ui ui_sfx/ding_up

e2e_screenshot
menu_row=$(e2e_picture_height images/menu/highlighted_menu_item_a.png)
e2e_text_extent highlight_menu_a
selected_count=$COUNT selected_top=$TOP selected_bottom=$BOTTOM
e2e_text_extent normal_menu_a
[ "$selected_count" -ge 20 ] || e2e_fail "the selected row shows no words in its colour"
[ $((selected_bottom - selected_top)) -lt "$menu_row" ] || e2e_fail "the selected row's words span more than a row"
[ "$COUNT" -ge 60 ] || e2e_fail "the other rows show no words in their colour"
[ "$TOP" -gt "$selected_bottom" ] || e2e_fail "the other rows' words are not below the selected first row"
[ $((BOTTOM - TOP)) -ge "$menu_row" ] || e2e_fail "the other rows' words lie within one row"

e2e_press Return state 0
e2e_wait_heard screen 13
e2e_wait_heard ui ui_sfx/interaction_ding_select 90
sleep 0.5
e2e_screenshot
# The title bar below the logo names the place the player is in.
logo=$(e2e_picture_height images/backgrounds/logo_b.png)
e2e_text_extent title_b "$logo" $((logo + $(e2e_picture_height images/backgrounds/title_b.png) - 1))
[ "$COUNT" -ge 50 ] || e2e_fail "the play screen's title bar shows no words in its colour"
choice_row=$(e2e_picture_height images/menu/interactions_menu_item_highlighted.png)
e2e_text_extent highlight_interaction
choice_count=$COUNT choice_top=$TOP choice_bottom=$BOTTOM choice_left=$LEFT
# The log's colour may also be the hotkeys' words at the bottom: only the rows above the choices.
e2e_text_extent log 0 $((choice_top - 1))
[ "$choice_count" -ge 20 ] || e2e_fail "the selected choice shows no words in its colour"
[ $((choice_bottom - choice_top)) -lt "$choice_row" ] || e2e_fail "the selected choice's words span more than a row"
[ "$COUNT" -ge 1000 ] || e2e_fail "the story log shows no words in its colour above the choices"
# The log's lines and the choices start 20 pixels in from the window's edge (a glyph's own side
# bearing adds a pixel or two), not at its edge.
[ "$LEFT" -ge 20 ] && [ "$LEFT" -le 24 ] || e2e_fail "the story log's words start at x = $LEFT"
[ "$choice_left" -ge 20 ] && [ "$choice_left" -le 24 ] || e2e_fail "the choice's words start at x = $choice_left"

e2e_key alt+F4
e2e_wait_exit 30
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE, expected 0"
echo "PASS: text"
