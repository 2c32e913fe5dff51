#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: a plain build, a build with the
# address and undefined-behaviour sanitizers, and the thread-sanitizer build of the tests where
# the audio thread meets the game. Safe to run again; later runs rebuild only what changed.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

# Every phase starts with its name, the time of day and the seconds since the start; on the way
# out, whether all passed or a phase failed, a table says how long each phase took, the processor
# time its programs used (over the cores, the least its wall time can be) and the machine's load,
# so that a slow run shows where its time went.
run_started=$(date +%s)
phase_name=""
phase_started=$run_started
phase_cpu_started=0
phase_table=()
load() { cut -d' ' -f1-3 /proc/loadavg; }
hz=$(getconf CLK_TCK)
cpu_ticks() { # user + system clock ticks of every program this script has waited for
    # Fields 16 and 17 of /proc/PID/stat; counted after the parenthesised name, which may hold spaces.
    sed 's/.*) //' "/proc/$$/stat" | awk '{ print $14 + $15 }'
}
phase() { # phase NAME: ends the current phase and starts NAME ("" ends the last one)
    local now cpu
    now=$(date +%s)
    cpu=$(cpu_ticks)
    if [ -n "$phase_name" ]; then
        phase_table+=("$(printf '%6d s  %6d s cpu  %-46s load %s' $((now - phase_started)) \
            $(((cpu - phase_cpu_started) / hz)) "$phase_name" "$(load)")")
    fi
    phase_name=$1
    phase_started=$now
    phase_cpu_started=$cpu
    if [ -n "$phase_name" ]; then
        printf '== %s  (%s UTC, %d s in, load %s)\n' "$phase_name" "$(date -u +%H:%M:%S)" \
            $((now - run_started)) "$(load)"
    fi
}
phase_summary() {
    local status=$? failed=$phase_name line
    phase ""
    echo "== time per phase (wall, processor, load at its end)"
    for line in "${phase_table[@]}"; do
        echo "$line"
    done
    printf '%6d s  %6d s cpu  total%s\n' $(($(date +%s) - run_started)) $(($(cpu_ticks) / hz)) \
        "${failed:+, failed in: $failed}"
    return $status
}
trap phase_summary EXIT

phase "setup"
./setup.sh

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
export LIBGL_ALWAYS_SOFTWARE=1

phase "format"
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

phase "plain build"
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -x content/build.sh ]; then
    phase "content"
    content/build.sh "$root/build"
fi
phase "plain tests"
with_display ctest --test-dir build --output-on-failure

phase "sanitizer build (address, undefined behaviour)"
build build-asan -DCMAKE_BUILD_TYPE=Debug -DKILN_SANITIZE=ON
phase "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    with_display ctest --test-dir build-asan --output-on-failure -LE nosan

phase "thread-sanitizer build"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKILN_TSAN=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target kiln_tsan_tests
phase "thread-sanitizer tests"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -L tsan

if [ -x tests/fuzz/run.sh ]; then
    phase "fuzzing"
    tests/fuzz/run.sh "$root"
fi
phase ""
echo "== all tests passed"
