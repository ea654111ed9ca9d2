#!/usr/bin/env bash
# Installs what is missing, builds the reader and the demo book, and starts the reader on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${KOV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOV_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
# The reader reads the configuration file beside its executable: it runs from a folder of its
# own whose configuration opens the demo databases (kept when it already exists).
run="$build/demo/run"
mkdir -p "$run"
cp -f "$build/reader/Libro" "$run/Libro"
# Its default style package goes beside it.
cp -f "$build/reader/Libro.dat" "$run/Libro.dat"
[ -f "$run/Libro.cfg" ] || "$build/db/kov_demo" --reader-config "$run/Libro.cfg" "$build/demo"
exec "$run/Libro" "$@"
