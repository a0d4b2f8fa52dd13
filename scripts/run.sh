#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program on a fresh program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
target="${1:-$HOME/pendrix-program}"
mkdir -p "$target"
# The program folder is the folder of the executable: copy the built one into place,
# leaving data already there untouched.
cp -rn build/program/. "$target/"
cp -r build/program/pendrix build/program/*.so* "$target/" 2>/dev/null || true
exec "$target/pendrix"
