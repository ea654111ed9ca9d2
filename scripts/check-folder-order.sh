#!/usr/bin/env bash
# Fails when a file of media/ or reader/ includes a header of a folder above its own in the
# folder's order (lower first):
#   media:  core <- protocol <- players <- viewers <- controls <- module
#   reader: settings <- page <- indexes <- tools <- forms <- book <- app
# The media core, what the reader program itself links, sits below every media folder: the rest
# of media builds on it. The reader's settings sit below every folder: the whole reader reads them. Each offending
# include is printed as "file:line: includes header, ...".
# Usage: check-folder-order.sh [source root]   (default: the repository this script is in)
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"
if [[ ! -d media || ! -d reader ]]; then
    echo "$root: no media/ and reader/ to check" >&2
    exit 1
fi

{
    # Every file first, so that a file in a folder outside the order is reported even when it
    # includes nothing; then every include of its own top folder.
    find media reader -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sed 's/^/file:/'
    grep -rn -E '^#include "(media|reader)/' media reader --include='*.h' --include='*.cpp' 2>/dev/null || true
} | awk '
    BEGIN {
        split("media/core media/protocol media/players media/viewers media/controls media/module", m, " ")
        for (i in m) rank[m[i]] = i
        split("reader/settings reader/page reader/indexes reader/tools reader/forms reader/book reader/app", r, " ")
        for (i in r) rank[r[i]] = i
        status = 0
    }
    function layer(path, parts) {
        if (split(path, parts, "/") < 3)
            return ""
        return parts[1] "/" parts[2]
    }
    /^file:/ {
        path = substr($0, 6)
        if (!(layer(path) in rank)) {
            print path ": its folder has no place in the order" > "/dev/stderr"
            status = 1
        }
        next
    }
    {
        split($0, f, ":")
        file = f[1]; line = f[2]
        header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
        split(file, a, "/"); split(header, b, "/")
        if (a[1] != b[1] || !(layer(file) in rank))
            next
        target = layer(header)
        if (!(target in rank)) {
            print file ":" line ": includes " header ", whose folder has no place in the order" > "/dev/stderr"
            status = 1
        } else if (rank[target] > rank[layer(file)]) {
            print file ":" line ": includes " header ", a folder above its own" > "/dev/stderr"
            status = 1
        }
    }
    END { exit status }
'
