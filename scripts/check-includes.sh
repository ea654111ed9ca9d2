#!/usr/bin/env bash
# Usage: check-includes.sh [build folder]  (JOBS=n, the processors by default)
# The unity build compiles eight files of a target as one, where a file may use a class that only
# another file of its chunk includes the header of: such a file builds there and fails in a build
# file by file. Each file the build compiled in a chunk is compiled here alone, syntax only, with
# its target's own flags from the build's compile_commands.json; the files the build compiles
# alone were checked by the build itself. Prints the files that do not compile alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-${KOV_BUILD_DIR:-build-ci}}" && pwd)
database="$build/compile_commands.json"
[ -f "$database" ] || { echo "no $database: configure the build first" >&2; exit 2; }
started=$SECONDS

# One shell command per file, read from the entries of the unity chunks (CMake writes one key a
# line; the values are JSON strings). A chunk's sources are the files it includes, in order: the
# first one of a chunk was compiled as if alone, and a file of several targets is checked once.
commands="$build/includes-alone.commands"
awk '
function unescape(s,    out, i, c) {
  out = ""
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c == "\\") { i++; c = substr(s, i, 1) }
    out = out c
  }
  return out
}
function value(line) {
  sub(/^[ \t]*"[a-z]+": "/, "", line)
  sub(/",?[ \t]*$/, "", line)
  return unescape(line)
}
function quoted(s) { gsub(/\047/, "\047\\\047\047", s); return "\047" s "\047" }
/^[ \t]*"directory": / { directory = value($0) }
/^[ \t]*"command": / { command = value($0) }
/^[ \t]*"file": / {
  file = value($0)
  if (file !~ /\/Unity\/unity_[0-9]+_cxx\.cxx$/) next
  sub(/ -o [^ ]+ -c [^ ]+$/, "", command)
  place = 0
  while ((getline included < file) > 0)
    if (included ~ /^#include "/) {
      source = included
      sub(/^#include "/, "", source)
      sub(/"[ \t]*$/, "", source)
      if (++place == 1)
        first[source] = 1
      else if (!(source in check))
        check[source] = "cd " quoted(directory) " && " command " -w -fsyntax-only " quoted(source) \
                        " || { echo \"does not compile alone: " source "\" >&2; exit 1; }"
    }
  close(file)
}
END { for (source in check) if (!(source in first)) print check[source] }
' "$database" | sort >"$commands"
count=$(wc -l <"$commands")
[ "$count" -gt 0 ] || { echo "$database names no unity chunk: nothing to check" >&2; exit 2; }

status=0
xargs -d '\n' -n 1 -P "${JOBS:-$(nproc)}" sh -c 'eval "$1"' sh <"$commands" || status=$?
echo "$count files compiled alone in $((SECONDS - started)) s"
[ "$status" -eq 0 ] || { echo "some files do not include what they use" >&2; exit 1; }
