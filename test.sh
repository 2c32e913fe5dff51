#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: a plain build, a build with the
# address and undefined-behaviour sanitizers, and the thread-sanitizer build of the tests where
# the audio thread meets the game. Safe to run again; later runs rebuild only what changed.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./setup.sh

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
export LIBGL_ALWAYS_SOFTWARE=1

echo "== format"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror

# Tests that open a window need a display: without one, they run on a private Xvfb server.
with_display() {
    if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 2048x2304x24 +extension GLX -noreset" "$@"
    fi
}

build() { # build DIR [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

echo "== plain build"
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -x content/build.sh ]; then
    echo "== content"
    content/build.sh "$root/build"
fi
echo "== plain tests"
with_display ctest --test-dir build --output-on-failure

echo "== sanitizer build (address, undefined behaviour)"
build build-asan -DCMAKE_BUILD_TYPE=Debug -DKILN_SANITIZE=ON
echo "== sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    with_display ctest --test-dir build-asan --output-on-failure -LE nosan

echo "== thread-sanitizer build"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKILN_TSAN=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target kiln_tsan_tests
echo "== thread-sanitizer tests"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -L tsan

if [ -x tests/fuzz/run.sh ]; then
    echo "== fuzzing"
    tests/fuzz/run.sh "$root"
fi
echo "== all tests passed"
