#!/usr/bin/env bash
# What a sighted player sees: screenshots of the real window (ImageMagick's import of the X
# server's root window, cut to the game's window) compared byte for byte with the pictures the
# content build packed, where the screen shows one picture and nothing over it: the loading
# picture at start, and a splash picture once it has faded in.
# Usage: picture_test.sh GAME   (E2E_DATA names the demo's data/ folder, KILNPAK the archive tool)
source "$(dirname "$0")/harness.sh"

e2e_init "$1"
[ -d "${E2E_DATA:-}/plot" ] || { echo "SKIP: no demo data in ${E2E_DATA:-(unset)}"; exit 77; }
command -v import >/dev/null || e2e_fail "ImageMagick's import is missing (run ./setup.sh)"
pictures=$E2E_TMP/pictures
"$KILNPAK" extract "$E2E_DATA/res/res.pak" "$pictures" >/dev/null || e2e_fail "cannot extract the interface pictures"
folder=$E2E_TMP/game
shot=$E2E_TMP/shot.rgb
size=""

# The pictures as raw 8-bit RGB, the form the screenshots take, so that a comparison is a cmp;
# their sizes in `sizes`.
declare -A sizes
prepare() {
    convert "$pictures/$1" -alpha off -depth 8 "rgb:$E2E_TMP/$(basename "$1" .png).rgb" || e2e_fail "cannot read $1"
    sizes[$1]=$(identify -format %wx%h "$pictures/$1")
}

# The window as a player sees it now, in $shot; its size in $size. The window stays where it
# first appeared, so its place is asked once.
geometry=""
screenshot() {
    [ -n "$geometry" ] || geometry=$(xwininfo -id "$E2E_WINDOW" 2>/dev/null | awk '/Absolute upper-left X/ {x = $4}
        /Absolute upper-left Y/ {y = $4} /Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h "+" x "+" y}')
    if ! [[ $geometry =~ ^[1-9][0-9]*x[1-9][0-9]*\+-?[0-9]+\+-?[0-9]+$ ]]; then
        geometry="" # not mapped yet
        return 1
    fi
    size=${geometry%%+*}
    import -window root -crop "$geometry" +repage -depth 8 "rgb:$shot" 2>/dev/null
}

# True when the last screenshot is PICTURE, byte for byte.
shows() {
    [ "$size" = "${sizes[$1]}" ] && cmp -s "$shot" "$E2E_TMP/$(basename "$1" .png).rgb"
}

# The largest difference of any channel between the last screenshot and PICTURE, for reports.
difference() {
    convert -size "$size" -depth 8 "rgb:$shot" "$pictures/$1" -alpha off -compose difference -composite \
        -separate -evaluate-sequence max -format "%[fx:round(maxima * 255)]" info: 2>/dev/null || echo "?"
}

# Takes screenshots until one shows one of PICTURES exactly, for at most SECONDS; prints its name.
wait_for_picture() {
    local seconds=$1 picture
    shift
    local end=$((SECONDS + seconds))
    while [ $SECONDS -lt $end ]; do
        e2e_running || e2e_fail "the game ended while waiting for a picture"
        screenshot || continue
        for picture in "$@"; do
            if shows "$picture"; then
                echo "$picture"
                return 0
            fi
        done
    done
    return 1
}

loading=images/backgrounds/default.png
splashes=(images/backgrounds/splash_1.png images/backgrounds/splash_2.png images/backgrounds/splash_3.png
          images/backgrounds/splash_4.png)
for picture in "$loading" "${splashes[@]}"; do
    prepare "$picture"
done

e2e_data "$folder"
e2e_start "$folder"
# The loading picture stays from the first frame while the sounds, the story and the screens
# load, until the first splash has faded in: a second or two, about as long as one screenshot
# takes on a busy machine. So the game is stopped (SIGSTOP) while each screenshot is taken and
# let go on between them; its loading counts frames, not time, so the pauses change nothing.
loading_seen=""
end=$((SECONDS + 60))
while [ -z "$loading_seen" ] && [ $SECONDS -lt $end ]; do
    e2e_running || e2e_fail "the game ended before showing its loading picture"
    [ -n "$(e2e_trace_find screen 2)" ] && break
    E2E_WINDOW=$(xdotool search --name "^$E2E_TITLE" 2>/dev/null | head -n 1)
    if [ -n "$E2E_WINDOW" ]; then
        kill -STOP "$E2E_PID" 2>/dev/null
        if screenshot && shows "$loading"; then
            loading_seen=yes
        fi
        kill -CONT "$E2E_PID" 2>/dev/null
    fi
    sleep 0.05
done
[ -n "$loading_seen" ] ||
    e2e_fail "the loading picture never filled the window (at last a window of $size, differing by up to $(difference "$loading"))"
e2e_wait_window
seen=$(wait_for_picture 40 "${splashes[@]}") || {
    screenshot
    e2e_fail "no splash picture filled the window (now a window of $size, differing from the last by up to $(difference "${splashes[3]}"))"
}
echo "seen: the loading picture, then $seen"
e2e_key alt+F4
e2e_wait_exit 30
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE, expected 0"
