#!/usr/bin/env bash
# Runs the audio benchmarks and prints our figures as ratios to SDL_mixer 1.2's (and to Tremor's
# own decoding), in CPU time (median of repetitions; this machine is shared and noisy) and in
# instructions counted by callgrind (which repeat exactly).
#
#   bench/audio/run.sh [BUILD_FOLDER]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-bench}
data="$build/audio-data"

bench/audio/setup.sh "$data" >/dev/null
cmake -S . -B "$build" -G Ninja -DKILN_BENCHMARKS=ON -DKILN_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 2 --target kiln_audio_bench sdl_mixer_bench >/dev/null
export KILN_AUDIO_BENCH_DATA="$data"
ours="$build/bench/audio/kiln_audio_bench"
theirs="$build/bench/audio/sdl_mixer_bench"

echo "== CPU time (median of 5)"
"$ours" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$build/audio-ours.json" --benchmark_out_format=json
"$theirs" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$build/audio-sdl-mixer.json" --benchmark_out_format=json

echo "== instructions (callgrind, one run of each)"
count() { # program benchmark
    local out="$build/callgrind.$(echo "$2" | tr / _)"
    KILN_BENCH_ONCE=1 valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
        "$1" --benchmark_filter="^$2/" >/dev/null 2>&1
    awk '/^totals:/ {print $2}' "$out"
}
{
    for b in MixOnly MixPanned Pipeline PlainAdd DecodeAudioOgg DecodeTremor; do
        echo "$b $(count "$ours" "$b")"
    done
    for b in SdlMixer/MixOnly SdlMixer/Pipeline; do
        echo "$b $(count "$theirs" "$b")"
    done
} >"$build/audio-instructions.txt"
cat "$build/audio-instructions.txt"

python3 - "$build" <<'PY'
import json, sys
build = sys.argv[1]
cpu = {}
for name in ("audio-ours.json", "audio-sdl-mixer.json"):
    for b in json.load(open(f"{build}/{name}"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            cpu[b["run_name"]] = b["cpu_time"]
ir = dict(line.split() for line in open(f"{build}/audio-instructions.txt") if len(line.split()) == 2)
ir = {k: int(v) for k, v in ir.items()}
frames = 60 * 44100
def row(label, ours, theirs, goal):
    c = cpu[ours] / cpu[theirs]
    i = ir[ours] / ir[theirs]
    print(f"{label:48} CPU {c:5.2f}   instructions {i:5.2f}   goal {goal}")
print()
print(f"mixing, ns per output frame (CPU): ours {cpu['MixOnly'] * 1e6 / frames:.1f}, "
      f"SDL_mixer {cpu['SdlMixer/MixOnly'] * 1e6 / frames:.1f}, plain saturating add {cpu['PlainAdd'] * 1e6 / frames:.1f}")
print(f"mixing, instructions per output frame: ours {ir['MixOnly'] / frames:.1f}, "
      f"SDL_mixer {ir['SdlMixer/MixOnly'] / frames:.1f}, plain saturating add {ir['PlainAdd'] / frames:.1f}")
print(f"mixing with every source placed off centre, ns per output frame (CPU): {cpu['MixPanned'] * 1e6 / frames:.1f} "
      f"(centred {cpu['MixOnly'] * 1e6 / frames:.1f}); instructions {ir['MixPanned'] / frames:.1f} (centred {ir['MixOnly'] / frames:.1f})")
row("mixing pass, ours / SDL_mixer", "MixOnly", "SdlMixer/MixOnly", "<= 0.50")
row("whole pipeline with decoding, ours / SDL_mixer", "Pipeline", "SdlMixer/Pipeline", "<= 1.00")
row("Ogg decoding, our source / Tremor alone", "DecodeAudioOgg", "DecodeTremor", "<= 1.05")
PY
