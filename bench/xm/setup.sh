#!/usr/bin/env bash
# Installs what the module benchmark needs and the game does not: libxmp, the renderer it is
# compared with, valgrind for instruction counts, and the solarwolf package, whose data holds
# two real modules. Nothing of them is copied into the repository.
set -euo pipefail

packages=(libxmp-dev solarwolf valgrind)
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

# The modules the benchmark plays, one path a line.
dpkg -L solarwolf | grep -i '\.xm$'
