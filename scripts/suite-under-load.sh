#!/usr/bin/env bash
# Runs every test program of a built tree as one process each, round after round, on two cores
# kept busy by two stress-ng workers: races that a quiet machine hides show up here, and a whole
# program in one process also finds state that one test leaves to the next (CTest runs a program
# in shards of a few cases, each shard a process of its own). Usage: scripts/suite-under-load.sh <build dir> <two cores, e.g. 4,5> <rounds> <log dir>
# Each program's output goes to <log dir>/round-N/<program>.log; <log dir>/summary.txt gets one
# line per program and round with its exit code and seconds. Exits non-zero if any run failed.
set -uo pipefail
build=$(realpath "$1") cores=$2 rounds=$3 out=$4
mkdir -p "$out"
taskset -c "$cores" stress-ng --cpu 2 --timeout 0 >/dev/null 2>&1 &
stress=$!
trap 'kill $stress 2>/dev/null' EXIT
# The embedded database engine trips the leak checker at exit; the server-path tests need a
# server this script does not start.
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen KOV_NO_SERVER_TESTS=1
failed=0
for round in $(seq 1 "$rounds"); do
  mkdir -p "$out/round-$round"
  started=$(date +%s)
  for program in $(find "$build/tests" -type f -executable -name 'test_*' | sort); do
    name=$(basename "$program")
    began=$(date +%s)
    (cd "$(dirname "$program")" && timeout 3600 taskset -c "$cores" "$program" >"$out/round-$round/$name.log" 2>&1)
    rc=$?
    [ $rc -ne 0 ] && failed=1
    echo "$round $name rc=$rc $(($(date +%s) - began))s" >>"$out/summary.txt"
  done
  echo "round $round done in $(($(date +%s) - started))s" >>"$out/summary.txt"
done
exit $failed
