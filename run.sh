#!/usr/bin/env bash
# Sets up the machine, builds the game, its tools and the demo content, and starts the game.
# Arguments are passed to the game (for example -x2 for a window twice the size).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x content/build.sh ]; then
    content/build.sh "$root/build"
fi

# The game needs a display with OpenGL. When there plainly is none, say so now rather than let
# the game fail to open its window; everything is built, so a server can still be used to build.
no_display=""
if [ -z "${DISPLAY:-}" ]; then
    no_display="there is no display to open it on (DISPLAY is not set)"
elif command -v xdpyinfo >/dev/null && ! timeout 10 xdpyinfo >/dev/null 2>&1; then
    no_display="the display DISPLAY=\"$DISPLAY\" cannot be reached"
fi
if [ -n "$no_display" ]; then
    cat >&2 <<EOF
Everything is built, but the game cannot open its window: $no_display.
Start the game from a desktop session.
To check that the build works without a desktop, run it on a virtual display: xvfb-run ./run.sh
EOF
    exit 2
fi
exec build/bin/echowood "$@"
