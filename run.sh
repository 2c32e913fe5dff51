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
exec build/bin/echowood "$@"
