#!/usr/bin/env bash
# Makes one minute of 44.1 kHz stereo speech (espeak-ng, sox) as WAV and as Ogg Vorbis (oggenc),
# builds the tempo benchmark and runs it: the CPU time of stretching the minute to 2.0x against
# decoding it with Tremor. Usage: bench/tempo/run.sh [BUILD_FOLDER]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-bench}
data="$build/tempo-data"
mkdir -p "$data"

if [ ! -f "$data/speech.ogg" ]; then
    text="The harbour lay under a glass-grey sky. Somewhere a bell rang twice, and the gulls \
answered it. You walk along the quay, past the nets and the tarred ropes, and stop where the \
water slaps against the stones. A voice calls your name from the lighthouse."
    espeak-ng -w "$data/sentence.wav" "$text"
    # Repeated to past a minute, then cut to exactly one, at the game's rate in stereo.
    sox "$data/sentence.wav" -r 44100 -c 2 -b 16 "$data/speech.wav" repeat 9 trim 0 60
    oggenc -Q -q 3 -o "$data/speech.ogg" "$data/speech.wav"
fi

cmake -S . -B "$build" -G Ninja -DKILN_BENCHMARKS=ON -DKILN_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 2 --target kiln_tempo_bench >/dev/null
"$build/bin/kiln_tempo_bench" "$data/speech.wav" "$data/speech.ogg"
