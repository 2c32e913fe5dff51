#!/usr/bin/env bash
# An author plays the demo from a copy of the content build's staging folder with --watch and
# changes it as the story plays: the changed text of the step's line is read again by itself and
# heard on repeat, without leaving the step; a file that no longer parses keeps the story as it
# was, logged and shown in the console that opens; the console's reload reads the files once
# more, with the line's recording swapped for another file with its own text.
# Usage: reload_test.sh GAME    (E2E_STAGE names the content build's staging folder)
source "$(dirname "$0")/harness.sh"

e2e_init "$1"
[ -d "${E2E_STAGE:-}/plot/plot" ] || { echo "SKIP: no staging folder in ${E2E_STAGE:-(unset)}"; exit 77; }

stage=$E2E_TMP/stage
cp -a "$E2E_STAGE" "$stage"
plot=$stage/plot
folder=$E2E_TMP/author
log=$folder/errors.log

# Waits until the log holds COUNT lines with TEXT.
wait_logged() {
    local text=$1 count=$2 i
    for ((i = 0; i < 1200; i++)); do
        [ "$(e2e_count "$text" "$log")" -ge "$count" ] && return 0
        e2e_running || e2e_fail "the game ended while waiting for \"$text\" in the log"
        sleep 0.05
    done
    e2e_fail "the log does not hold \"$text\" $count times"
}

# Presses the repeat key and prints the text of the step's line as it is heard again.
repeated() {
    e2e_mark
    e2e_press r speech "$line"
    awk -F '\t' -v at="$E2E_MARK" 'NR == at { print $4 }' "$folder/trace.txt"
}

reloaded="RELOAD The story was read again; the player stays at interaction node quay.hub of plot node harbour_quay"
refused="RELOAD The story's files have"

# A new game, its opening heard to the end as a player who listens hears it, on to the quay's
# first choices. The step's line is one of the quay's (drawn by weight).
e2e_to_main_menu "$folder" -- --seed 1 --data "$stage" --watch
e2e_wait_heard speech Menu_screen/menu/new_game
e2e_press Return state 0
e2e_wait_heard speech harbour/nar_intro 60
e2e_wait_heard ui ui_sfx/interaction_ding_select 120
line=$(awk -F '\t' '$2 == "speech" && $3 ~ /^harbour\/nar_quay_hub/ { id = $3 } END { print id }' "$folder/trace.txt")
[ -f "$plot/res/$line.txt" ] || e2e_fail "the quay's line \"$line\" has no text file in the stage"

# The line's text is edited: the watch reads it again, repeat speaks it at the same step.
printf 'The quay is quiet tonight.' >"$plot/res/$line.txt"
wait_logged "$reloaded" 1
[ "$(repeated)" = "The quay is quiet tonight." ] || e2e_fail "repeat did not speak the edited text"
e2e_wait_heard ui ui_sfx/interaction_ding_select 60

# A plot file cut in half: refused with the file named, the console opens (--watch is an
# author's game), and the story as it was goes on.
head -c 400 "$plot/plot/harbour_glassworks.xml" >"$E2E_TMP/half.xml"
mv "$E2E_TMP/half.xml" "$plot/plot/harbour_glassworks.xml"
wait_logged "$refused" 1
grep -q "ERROR.*harbour_glassworks.xml" "$log" || e2e_fail "the refused reload does not name the broken file"
e2e_wait_heard ui ui_sfx/console_open 60
grep -qF "$refused" "$folder/game.out" || e2e_fail "the console does not show the refused reload"
e2e_press Escape ui ui_sfx/console_close
[ "$(repeated)" = "The quay is quiet tonight." ] || e2e_fail "the story did not go on as it was"

# Mended, and the line's recording swapped for another file with its own text: the watch takes
# it, and `reload` typed in the console reads the files once more as the console closes (the
# game stands still while it is open).
cp "$plot/dialogs/harbour/nar_bell.ogg" "$plot/dialogs/harbour/take_two.ogg"
printf 'A second take of the quay.' >"$plot/res/harbour/take_two.txt"
sed -i "s|<file>$line.ogg</file>|<file>harbour/take_two.ogg</file>|" "$plot/plot/dialog_list.xml"
grep -q "<file>harbour/take_two.ogg</file>" "$plot/plot/dialog_list.xml" || e2e_fail "the line's recording was not swapped"
cp "$E2E_STAGE/plot/plot/harbour_glassworks.xml" "$plot/plot/harbour_glassworks.xml"
wait_logged "$reloaded" 2
e2e_press grave ui ui_sfx/console_open
e2e_key r e l o a d Return
for ((i = 0; i < 400; i++)); do
    grep -qF "read again as the console closes" "$folder/game.out" && break
    sleep 0.05
done
e2e_press grave ui ui_sfx/console_close
wait_logged "$reloaded" 3
[ "$(repeated)" = "A second take of the quay." ] || e2e_fail "repeat did not speak the swapped recording's text"
[ "$(e2e_count "$refused" "$log")" = 1 ] || e2e_fail "a mended story was refused"

e2e_key alt+F4
e2e_expect_clean_exit
