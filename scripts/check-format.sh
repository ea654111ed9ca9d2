#!/usr/bin/env bash
# Fails when a C++ source of the tree is not laid out as its .clang-format says, naming each file
# that drifted. In a git work tree the tracked sources are checked (build folders and fuzz corpora
# stay out); elsewhere every .cpp and .h under the root.
# Usage: check-format.sh [source root]   (default: the repository this script is in)
set -euo pipefail

command -v clang-format >/dev/null || { echo "clang-format is missing: scripts/deps.sh installs it" >&2; exit 1; }
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    files=$(git ls-files -- '*.cpp' '*.h')
else
    files=$(find . -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
drifted=$(xargs -r clang-format --style=file --dry-run 2>&1 <<<"$files" |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$drifted" ]; then
    while read -r file; do echo "$file: not formatted; clang-format -i $file"; done <<<"$drifted" >&2
    exit 1
fi
