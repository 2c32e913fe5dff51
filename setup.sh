#!/usr/bin/env bash
# Installs the Debian packages that building, testing and making the content need.
# Does nothing when they are all present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format clang libclang-rt-dev
  libsdl1.2-dev liblua5.1-0-dev lua5.1 libvorbisidec-dev lzma-dev libexpat1-dev
  libpng-dev libjpeg-dev libglew-dev libgl1-mesa-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils libx11-dev libgl1-mesa-dri mesa-utils xdg-utils
  espeak-ng sox libsox-fmt-all vorbis-tools imagemagick fonts-dejavu-core fonts-dejavu-extra
  python3 libfreetype-dev libsoundtouch-dev graphviz
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
