#!/usr/bin/env bash
# Makes a test tree for the benchmark: N files over M folders at depth D, on the Linux side (much faster
# than through Wine, and the same files on the Wine drive).
#   make_tree.sh <dir> <files> <folders> <depth>
# The folders form chains of D nested levels below <dir>; files go round-robin into the folders. The files
# are empty: on a file system mounted with online discard, freeing data blocks would cost more than
# everything else and hide what is measured.
set -euo pipefail
dir=$1 files=$2 folders=$3 depth=$4
[ "$folders" -ge 1 ] && [ "$depth" -ge 1 ] || { echo "make_tree: folders and depth must be at least 1" >&2; exit 2; }
rm -rf "$dir"
mkdir -p "$dir"
paths=()
for ((i = 0; i < folders; i++)); do
    chain=$((i / depth)) level=$((i % depth))
    if [ "$level" -eq 0 ]; then
        p="$dir/Folder $chain"
    else
        p="${paths[i - 1]}/Level $level"
    fi
    paths+=("$p")
done
mkdir -p "${paths[@]}"
for ((i = 0; i < files; i++)); do
    printf -v f '%s/Document %07d.dat' "${paths[i % folders]}" "$i"
    : >"$f"
done
