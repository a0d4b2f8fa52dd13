#!/usr/bin/env bash
# Configures and builds everything into build/ (the program folder is build/program).
set -euo pipefail
cd "$(dirname "$0")/.."
# Let ccache share hits between checkouts in different folders (CI clones afresh).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# A source file added to a folder after the first build can include a ui_/moc file
# that Qt's autogen step does not know yet; let autogen look again (it only rewrites
# what changed).
find build -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build build --parallel "${BUILD_JOBS:-$(nproc)}"
