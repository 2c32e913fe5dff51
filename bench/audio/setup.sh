#!/usr/bin/env bash
# Prepares the audio benchmarks: installs what only they need (SDL_mixer 1.2 to compare with,
# valgrind for instruction counts; neither is a dependency of the game) and makes the sources
# they mix in FOLDER (default build-bench/audio-data): three Ogg Vorbis streams and two WAVs,
# one of them 22050 Hz mono, each 60 seconds long. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/../.."
folder=${1:-build-bench/audio-data}

packages=(libsdl-mixer1.2-dev valgrind sox vorbis-tools python3)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$folder"
make_ogg() { # name, sox synthesis arguments...
  local name=$1
  shift
  if [ ! -f "$folder/$name.ogg" ]; then
    sox -n -r 44100 -c 2 -b 16 "$folder/$name.wav" "$@"
    oggenc -Q -q 4 -o "$folder/$name.ogg" "$folder/$name.wav"
    rm "$folder/$name.wav"
  fi
}
# Music-like material: chords with slow changes over noise, so the encoder has real work.
make_ogg music synth 60 sine 220-440 sine 330-660 pinknoise remix 1,2v0.3 1v0.3,2 gain -9 tremolo 3 40
make_ogg ambient synth 60 brownnoise sine 110-220 gain -12 tremolo 0.5 60
make_ogg dialog synth 60 pinknoise sine 200-900 gain -10 tremolo 6 80
if [ ! -f "$folder/effects.wav" ]; then
  sox -n -r 44100 -c 2 -b 16 "$folder/effects.wav" synth 60 square 440 sine 660 gain -12 tremolo 2 50
fi
if [ ! -f "$folder/voice.wav" ]; then
  sox -n -r 22050 -c 1 -b 16 "$folder/voice.wav" synth 60 sine 300-600 gain -8 tremolo 4 70
fi
ls -la "$folder"
