# Words on the real window, for the end-to-end tests: screenshots and where a text colour of the
# interface lies in them. Sourced after harness.sh and e2e_init; needs E2E_DATA and KILNPAK.
command -v import >/dev/null || e2e_fail "ImageMagick's import is missing (run ./setup.sh)"
E2E_RES=$E2E_TMP/res
"$KILNPAK" extract "$E2E_DATA/res/res.pak" "$E2E_RES" >/dev/null || e2e_fail "cannot extract the interface files"
E2E_SHOT=$E2E_TMP/shot.rgb
E2E_SHOT_SIZE=""

# "R,G,B" of a text colour of the interface, as res/xml/colors.xml gives it.
e2e_colour() {
    python3 - "$E2E_RES/xml/colors.xml" "$1" <<'PY'
import sys
import xml.etree.ElementTree as tree
node = tree.parse(sys.argv[1]).getroot().find(sys.argv[2])
print(",".join(node.find(part).text.strip() for part in "rgb"))
PY
}

# The height of an interface picture (a path inside res.pak).
e2e_picture_height() {
    identify -format %h "$E2E_RES/$1" || e2e_fail "no picture $1"
}

# The window as a player sees it now, in E2E_SHOT, and its size in E2E_SHOT_SIZE.
e2e_screenshot() {
    local geometry
    geometry=$(xwininfo -id "$E2E_WINDOW" 2>/dev/null | awk '/Absolute upper-left X/ {x = $4}
        /Absolute upper-left Y/ {y = $4} /Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h "+" x "+" y}')
    [[ $geometry =~ ^[1-9][0-9]*x[1-9][0-9]*\+-?[0-9]+\+-?[0-9]+$ ]] || e2e_fail "the window has no place: $geometry"
    E2E_SHOT_SIZE=${geometry%%+*}
    import -window root -crop "$geometry" +repage -depth 8 "rgb:$E2E_SHOT" 2>/dev/null || e2e_fail "no screenshot"
}

# Sets COUNT, TOP, BOTTOM, LEFT and RIGHT of the pixels of text colour NAME in the last screenshot
# (in the rows FIRST to LAST when given), and says so.
e2e_text_extent() {
    read -r COUNT TOP BOTTOM LEFT RIGHT < <(python3 "$E2E_HARNESS_DIR/text_extent.py" "$E2E_SHOT" "$E2E_SHOT_SIZE" \
        "$(e2e_colour "$1")" "${@:2}") || e2e_fail "cannot read the screenshot"
    echo "$1: $COUNT pixels in rows $TOP to $BOTTOM"
}
