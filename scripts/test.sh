#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${KOV_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOV_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"
# The server path ("host:path") is tested against a real Firebird server on this machine; its
# tests skip where none can be started.
if [ "$(id -u)" -eq 0 ]; then service firebird3.0 start >/dev/null 2>&1 || true; fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# The parsers of outside input are fuzzed briefly with a clang build of their libraries.
bash scripts/fuzz.sh
