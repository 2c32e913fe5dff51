#!/usr/bin/env bash
# Failures a player or an author must hear of or find in the log, never silent: a second copy on
# the same user data, profiles that cannot be written, damaged and missing archives, partial files
# left by a kill, a display that goes away, a working folder that takes no log.
# Usage: reliability_test.sh SCENARIO GAME    (E2E_DATA names the demo's data/ folder)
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

# expect_lines COUNT TEXT FILE: FILE has COUNT lines containing TEXT.
expect_lines() {
    [ "$(e2e_count "$2" "$3")" = "$1" ] || e2e_fail "expected $1 line(s) with \"$2\" in $3"
}

# A listing of every file under the user data folder with its checksum.
user_data_state() {
    (cd "$folder/home" && find . -type f -print0 | sort -z | xargs -0 -r sha1sum)
}

case $scenario in
second_copy)
    # The first copy plays on; a second one on the same user data (started from another folder)
    # says so in one line, writes nothing there and ends at once without a window.
    e2e_data "$folder"
    to_main_menu
    e2e_wait_heard speech Menu_screen/menu/new_game
    before=$(user_data_state)
    second=$E2E_TMP/second
    e2e_data "$second"
    (cd "$second" && exec timeout 60 env DISPLAY="$E2E_DISPLAY" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE=/dev/null XDG_DATA_HOME="$folder/home" "$E2E_GAME") >"$second/game.out" 2>&1
    code=$?
    [ "$code" = 3 ] || { cat "$second/game.out" >&2; e2e_fail "the second copy ended with $code, expected 3"; }
    said="FILE ERROR The user data folder $user/ is in use by another copy of the game; this copy ends without writing to it"
    [ "$(cat "$second/game.out")" = "[ECHOWOOD ERROR] $said" ] || { cat "$second/game.out" >&2; e2e_fail "standard error is not the one line"; }
    [ "$(cat "$second/errors.log")" = "[ECHOWOOD ERROR] $said" ] || e2e_fail "errors.log is not the one line"
    [ "$(user_data_state)" = "$before" ] || e2e_fail "the second copy changed the user data"
    e2e_running || e2e_fail "the first copy stopped"
    e2e_press Down speech Menu_screen/menu/settings
    e2e_key alt+F4
    expect_exit
    ;;
profiles_unwritable)
    # The disk refuses the profiles (a file stands where their folder would be, which refuses
    # everyone as a read-only or full disk would): leaving the volume screen says so after the
    # settings screen's title, as a listener hears it to its end, and the log says why; the exit
    # logs its own attempt.
    e2e_data "$folder"
    mkdir -p "$user"
    echo "not a folder" >"$user/profiles"
    to_main_menu
    e2e_press Down speech Menu_screen/menu/settings
    e2e_press Return screen 10
    e2e_wait_heard speech Options_screen/menu/volume
    e2e_press Return screen 11
    e2e_wait_heard speech Volume_screen/menu/music
    e2e_wait_heard speech Volume_screen/menu/8
    e2e_press Right speech Volume_screen/menu/9
    e2e_press Escape screen 10
    e2e_wait_heard speech Options_screen/title
    e2e_wait_heard speech Profile_screen/save_failed 30
    reason="FILE ERROR Profiles could not be written: user data/profiles/Profiles.xml: creating failed: Not a directory"
    expect_lines 1 "$reason" "$folder/errors.log"
    e2e_key alt+F4
    expect_exit
    expect_lines 2 "$reason" "$folder/errors.log"
    ;;
damaged_archives)
    # A copy of the demo's data with one archive deleted, one cut short and one of random bytes:
    # each is named once by its path, and the game still reaches its main menu.
    mkdir -p "$folder"
    cp -r "$E2E_DATA" "$folder/data"
    rm "$folder/data/plot/ambient.pak"
    size=$(stat -c %s "$folder/data/plot/sfx.pak")
    truncate -s $((size - 1000)) "$folder/data/plot/sfx.pak"
    head -c 200000 /dev/urandom >"$folder/data/res/dialogs.pak"
    to_main_menu
    e2e_key alt+F4
    expect_exit
    expect_lines 1 "FILE ERROR Archive is missing or cannot be opened: (data/plot/ambient.pak)" "$folder/errors.log"
    expect_lines 1 "FILE ERROR Archive is damaged, it is 1000 bytes shorter than its blocks: (data/plot/sfx.pak)" \
        "$folder/errors.log"
    grep -q "FILE ERROR Archive is damaged, .*: (data/res/dialogs.pak)$" "$folder/errors.log" ||
        e2e_fail "the archive of random bytes was not named"
    expect_lines 3 "FILE ERROR Archive is" "$folder/errors.log"
    ;;
stale_parts)
    # Partial files left by a copy killed half-way through its writes are removed at the next
    # start, and the files they were meant to replace are kept.
    e2e_data "$folder"
    mkdir -p "$user/saves" "$user/profiles"
    sleep 0 &
    dead=$!
    wait "$dead"
    echo "<half" >"$user/saves/Profile 1_auto_save.xml.$dead-0.part"
    echo "<half" >"$user/profiles/Profiles.xml.$dead-3.part"
    echo "mine" >"$user/saves/notes.txt"
    to_main_menu
    [ ! -e "$user/saves/Profile 1_auto_save.xml.$dead-0.part" ] || e2e_fail "the partial save stayed"
    [ ! -e "$user/profiles/Profiles.xml.$dead-3.part" ] || e2e_fail "the partial profiles stayed"
    [ -f "$user/saves/notes.txt" ] || e2e_fail "another file was removed"
    expect_lines 2 "FILE ERROR Removed a partial file that a write cut short left behind: (" "$folder/errors.log"
    e2e_key alt+F4
    expect_exit
    ;;
display_lost)
    # The display goes away in the middle of a story: the game keeps its automatic save and its
    # profiles, as a quit does, says so in the log and ends as a quit does.
    e2e_data "$folder"
    to_main_menu -- --seed 1
    e2e_wait_heard speech Menu_screen/menu/new_game
    e2e_press Return state 0
    e2e_wait_heard speech harbour/nar_intro 60
    rm -f "$user/profiles/Profiles.xml" "$user/saves/"*_auto_save.xml
    kill "$E2E_XVFB_PID"
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
    e2e_wait_exit 30
    [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE, expected 0 as for a quit"
    expect_lines 1 "The display went away: the game keeps its state and quits" "$folder/errors.log"
    expect_lines 1 "Application quit" "$folder/errors.log"
    [ -f "$user/profiles/Profiles.xml" ] || e2e_fail "the profiles were not written"
    ls "$user/saves/"*_auto_save.xml >/dev/null 2>&1 || e2e_fail "no automatic save was written"
    ;;
log_refused)
    # The working folder takes no errors.log (a folder stands in its place, which refuses
    # everyone as a read-only folder would): standard error says so once, and the log is written
    # in the user data folder.
    e2e_data "$folder"
    mkdir -p "$folder/errors.log"
    to_main_menu
    e2e_key alt+F4
    expect_exit
    expect_lines 1 "errors.log cannot be written in the working directory (Is a directory); the log is written to $user/errors.log instead" \
        "$folder/game.out"
    expect_lines 1 "errors.log cannot be written" "$folder/game.out"
    expect_lines 1 "Application started" "$user/errors.log"
    expect_lines 1 "Application quit" "$user/errors.log"
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
