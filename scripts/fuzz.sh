#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each briefly (KOV_FUZZ_SECONDS, default 20),
# as many at once as there are cores.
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
# The targets run side by side, as many as there are cores, each for its own seconds.
logs=$(mktemp -d)
fuzz_one() {
  local fuzzer=$1 name corpus seeds status=0
  name=$(basename "$fuzzer"); seeds=tests/fuzz/corpus/${name#fuzz_}
  [ -d "$seeds" ] || seeds=""
  corpus=$(mktemp -d)
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" $seeds >"$logs/$name.log" 2>&1 || status=$?
  rm -rf "$corpus"
  echo "$status" >"$logs/$name.status"
}
fuzzers=()
for fuzzer in "$build"/tests/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  fuzzers+=("$fuzzer")
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  fuzz_one "$fuzzer" &
done
wait
failed=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  echo "fuzzing $name for ${seconds}s"
  if [ "$(cat "$logs/$name.status")" = 0 ]; then
    tail -n 1 "$logs/$name.log"
  else
    tail -n 40 "$logs/$name.log"
    failed=1
  fi
done
rm -rf "$logs"
exit "$failed"
