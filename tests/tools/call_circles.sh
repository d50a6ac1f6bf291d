#!/usr/bin/env bash
# Fails when two files of the given layers use each other, directly or through others: file A uses file B
# when A's object needs a symbol that B's object alone defines (inline functions and templates, defined
# in every object that uses them, make no use). Prints each circle's files.
# usage: call_circles.sh <nm> <library>...
set -euo pipefail
nm=$1
shift
"$nm" -A "$@" | awk '
NF >= 2 {
    # "<library>:<object>:<address> <kind> <symbol>", or "<library>:<object>: U <symbol>" for a need.
    split($1, at, ":"); file = at[1] ":" at[2]
    kind = $(NF - 1); symbol = $NF
    files[file] = 1
    if (kind == "U") { needs[file, ++needCount[file]] = symbol }
    else if (kind ~ /^[TDBR]$/) { definers[symbol]++; definer[symbol] = file }
}
END {
    n = 0
    for (f in files) { id[f] = ++n; name[n] = f }
    for (f in files)
        for (k = 1; k <= needCount[f]; ++k) {
            s = needs[f, k]
            if (definers[s] == 1 && definer[s] != f) reach[id[f], id[definer[s]]] = 1
        }
    # Every file each file reaches (Warshall): a file that reaches itself stands in a circle.
    for (k = 1; k <= n; ++k)
        for (i = 1; i <= n; ++i)
            if ((i, k) in reach)
                for (j = 1; j <= n; ++j)
                    if ((k, j) in reach) reach[i, j] = 1
    circles = 0
    for (i = 1; i <= n; ++i) {
        if (!((i, i) in reach) || (i in told)) continue
        line = "circle:"
        for (j = 1; j <= n; ++j)
            if (((i, j) in reach) && ((j, i) in reach)) { line = line " " name[j]; told[j] = 1 }
        print line; ++circles
    }
    printf "%d files, %d circles\n", n, circles
    exit circles > 0
}'
