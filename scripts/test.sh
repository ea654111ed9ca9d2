#!/usr/bin/env bash
# Installs what is missing, builds everything once with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (that one build gives both the tests and the fuzz targets), starts
# the Firebird server the server-path tests use, runs every test through CTest and the reader's
# database tests once more in shuffled order, then fuzzes the parsers of outside input for a short
# while. Also compiles each file of the unity build's chunks alone, syntax only (the tree builds
# without the unity build too). Prints the time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
last=$SECONDS
stage() {
  echo "== stage $1: $((SECONDS - last)) s (total $((SECONDS - started)) s)"
  last=$SECONDS
}

bash scripts/deps.sh
# Some tests run the reader as people do, as users who are not root; run as root, the tests start
# those programs as these two users.
if [ "$(id -u)" -eq 0 ]; then
  for user in kov-lector1 kov-lector2; do
    id "$user" >/dev/null 2>&1 || useradd --create-home --shell /usr/sbin/nologin "$user"
  done
fi
stage packages

# The compiler cache is keyed on paths relative to the tree, so a fresh clone in another folder
# reuses what an earlier build on this machine compiled.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache} CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
build=${KOV_BUILD_DIR:-build-ci}
# LLVM's linker: the sanitized test programs are large, and the default linker spent a fifth of a
# cold 2-core build linking them (about five times what lld takes). Line tables are all the
# sanitizers' reports need, and full debug information makes every object a fifth larger.
lld="-fuse-ld=lld" g="-gline-tables-only"
# A unity build compiles eight files of a target as one: the test files and most libraries share
# most of their headers, and a cold 2-core build spent half its time reading them again. The
# libraries whose files repeat file-local names opt out (UNITY_BUILD OFF); a new clash between two
# files of any other target fails here, not in a developer's file-by-file build.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOV_FUZZ=ON -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_EXE_LINKER_FLAGS="$lld" -DCMAKE_SHARED_LINKER_FLAGS="$lld" -DCMAKE_MODULE_LINKER_FLAGS="$lld" \
  -DCMAKE_C_FLAGS_DEBUG="$g" -DCMAKE_CXX_FLAGS_DEBUG="$g" >/dev/null
cmake --build "$build" -j "$(nproc)"
stage build

# What the run leaves running or behind goes when it ends, however it ends.
includes="" runtime=""
finish() {
  [ -z "$includes" ] || kill -- -"$includes" 2>/dev/null || true
  [ -z "$runtime" ] || rm -rf "$runtime"
}
trap finish EXIT

# Each file the unity build compiled in a chunk compiles alone too: it includes what it uses. The
# check costs about half the processor time of the build, and the tests leave the processors idle
# much of the time (they wait for displays, the office suite, the engine): it runs beside them, a
# process group of its own, only on the time no one else wants (SCHED_IDLE), and the run waits for
# it after the tests.
includes_log="$build/includes-alone.log"
setsid chrt --idle 0 bash scripts/check-includes.sh "$build" >"$includes_log" 2>&1 &
includes=$!

# The server-path tests log in as the server's administrator, whose password file only root can
# read. The password stays in this script's own variable and is handed to those tests alone, in
# the environment of their run: the other tests start programs as other users of the machine,
# which could read it there, and it is never written anywhere.
server_password=""
if [ "${KOV_NO_SERVER_TESTS:-0}" != 1 ]; then
  server_password=$(bash scripts/firebird-server.sh --password)
  stage server
fi

export QT_QPA_PLATFORM=offscreen
# Without a runtime folder of the user's own, Qt and the sound client in the test programs make
# /tmp/runtime-<user> and /tmp/pulse-*, names in a shared folder that another user could make
# first. The run gets a fresh one in the user's cache (outside /tmp, which some tests replace with
# a private one), removed when the run ends.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
  mkdir -p -m 700 "$HOME/.cache"
  XDG_RUNTIME_DIR=$(mktemp -d "$HOME/.cache/kov-tests-runtime.XXXXXX")
  export XDG_RUNTIME_DIR
  runtime=$XDG_RUNTIME_DIR
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE server
KOV_SERVER_PASSWORD="$server_password" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -L server
stage tests

# CTest's shards run the cases in one fixed order, so a case that leaves state behind may never
# meet the case it breaks. The reader's database tests, which share the most (the window layer,
# the reader's settings, the media module), run once more as one process in an order of their
# own; the seed printed repeats it with --gtest_random_seed. The sanitized program took 70 s
# whole on 8 busy cores; a modal window left open by a failed answer would wait forever, hence
# the limit.
seed=$((RANDOM % 99999 + 1))
echo "test_reader_db in shuffled order: --gtest_shuffle --gtest_random_seed=$seed"
timeout 1200 "$build/tests/reader/test_reader_db" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
stage shuffled

status=0
wait "$includes" || status=$?
includes=""
cat "$includes_log"
[ "$status" -eq 0 ]
stage includes

KOV_FUZZ_DIR="$build" bash scripts/fuzz.sh
stage fuzzing
