#!/usr/bin/env bash
# Builds the demo story's ten archives into data/ from the sources in content/.
# Usage: content/build.sh BUILD_DIR [--jobs N] [--no-lint]   (BUILD_DIR/bin holds the tools)
set -euo pipefail
exec python3 "$(dirname "$0")/build.py" "$@"
