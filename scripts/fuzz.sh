#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each briefly (KOV_FUZZ_SECONDS, default 20).
# An existing build folder (KOV_FUZZ_DIR, e.g. the one scripts/test.sh made) is reused as it is.
set -euo pipefail
# --long [name...]: the long runs that grow the committed corpora (scripts/fuzz-long.sh).
[ "${1:-}" = "--long" ] && exec "$(dirname "$0")/fuzz-long.sh" "${@:2}"
cd "$(dirname "$0")/.."
build=${KOV_FUZZ_DIR:-build-fuzz}
seconds=${KOV_FUZZ_SECONDS:-20}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOV_FUZZ=ON -DKOV_TESTS=OFF \
    ${KOV_FUZZ_ONLY:+-DKOV_ONLY="$KOV_FUZZ_ONLY"}
fi
cmake --build "$build" -j "$(nproc)" --target fuzzers
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
for fuzzer in "$build"/tests/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  corpus=$(mktemp -d)
  echo "fuzzing $(basename "$fuzzer") for ${seconds}s"
  name=$(basename "$fuzzer"); seeds=tests/fuzz/corpus/${name#fuzz_}
  [ -d "$seeds" ] || seeds=""
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" $seeds 2>&1 | tail -n 1
  rm -rf "$corpus"
done
