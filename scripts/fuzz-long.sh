#!/usr/bin/env bash
# The long mode of scripts/fuzz.sh, which CI does not run: scripts/fuzz.sh --long [name...].
# Each target (all, or the named ones, one after another) runs for KOV_FUZZ_SECONDS (default
# 3600) on KOV_FUZZ_WORKERS workers (default 4), or until KOV_FUZZ_RUNS runs if that is set
# and comes first, starting from its corpus in
# tests/fuzz/corpus/<name>; the corpus is then minimised and written back, so that coverage
# accumulates from run to run (commit it). Prints each target's total runs and runs per second.
# A finding (crash, timeout or out-of-memory) stops that target; its input is kept under
# <build>/findings. The RSS limit is high because in fuzzing mode ASan's quarantine grows the
# process a few KB per run; the malloc limit still catches a single big allocation.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KOV_FUZZ_LONG_DIR:-build-fuzz-long}
seconds=${KOV_FUZZ_SECONDS:-3600}
workers=${KOV_FUZZ_WORKERS:-4}
limit=()
[ -n "${KOV_FUZZ_RUNS:-}" ] && limit=(-runs="$KOV_FUZZ_RUNS")
# Optimised: the sanitizers stay on, the runs per second go up several times.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOV_FUZZ=ON >/dev/null
names=("$@")
# Named targets build alone: a long run of one target need not wait for every other library.
targets=(fuzzers)
[ ${#names[@]} -gt 0 ] && targets=("${names[@]/#/fuzz_}")
cmake --build "$build" -j "${KOV_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
if [ ${#names[@]} -eq 0 ]; then
  for fuzzer in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] && names+=("$(basename "$fuzzer" | sed 's/^fuzz_//')")
  done
fi
mkdir -p "$build/findings"
failed=0
for name in "${names[@]}"; do
  fuzzer=$build/tests/fuzz/fuzz_$name
  corpus=tests/fuzz/corpus/$name
  log=$build/fuzz_$name.log
  work=$(mktemp -d)
  mkdir -p "$corpus"
  echo "fuzzing $name for ${seconds}s on $workers workers (log: $log)"
  started=$(date +%s)
  "$fuzzer" -fork="$workers" -max_total_time="$seconds" -rss_limit_mb=4096 -malloc_limit_mb=2048 \
    -ignore_ooms=0 -ignore_timeouts=0 "${limit[@]}" \
    -artifact_prefix="$build/findings/$name-" "$work" "$corpus" >"$log" 2>&1 || failed=1
  elapsed=$(( $(date +%s) - started ))
  # Fork mode reports the runs of all its workers together: "#<runs>: cov: ...".
  runs=$(grep -aoE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  runs=${runs:-0}
  echo "$name: $runs runs in ${elapsed}s, $(( runs / (elapsed > 0 ? elapsed : 1) )) runs/s"
  grep -aE 'ERROR|SUMMARY|crash-|oom-|timeout-' "$log" | tail -n 5 || true
  # Keep the smallest set of inputs that covers what the old corpus and this run reached.
  minimised=$(mktemp -d)
  "$fuzzer" -merge=1 -rss_limit_mb=2048 "$minimised" "$corpus" "$work" >>"$log" 2>&1
  rm -rf "$corpus" && mv "$minimised" "$corpus" && chmod 755 "$corpus"
  echo "$name: corpus of $(ls "$corpus" | wc -l) inputs"
  rm -rf "$work"
done
exit "$failed"
