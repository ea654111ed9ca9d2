#!/usr/bin/env bash
# Installs what is missing, builds the reader and the demo book, and starts the reader on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${KOV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOV_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
if [ -x "$build/reader/Libro" ]; then
  exec "$build/reader/Libro" "$@"
fi
echo "The reader program is not built yet; the libraries and the demo book tools are."
