#!/usr/bin/env bash
# Purgewell.com /Y against the engine it runs and against cmd's rmdir /s /q, on identical trees in one
# run: each way once per round, the order rotated from round to round, the best round compared.
#   bash bench/console_bench.sh [--files N] [--folders M] [--depth D] [--rounds R]
# Ways: 1 the engine with its workers as the window runs it (purgewell_bench engine-workers); 2
# Purgewell.com "<tree>" /Y /Quiet with its output redirected, timed from its start to its end (so its
# process start and its summary are in its time); 3 cmd /c rmdir /s /q under the same Wine.
# Target: (2) within 1.05 x (1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
files=20000 folders=200 depth=4 rounds=3
while [ $# -gt 0 ]; do
    case $1 in
    --files) files=$2; shift 2 ;;
    --folders) folders=$2; shift 2 ;;
    --depth) depth=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--folders M] [--depth D] [--rounds R]" >&2; exit 2 ;;
    esac
done

bash scripts/build.sh win64

source scripts/wine-env.sh
export PURGEWELL_PRIVATE_DISPLAY=1
wine_env_start "$root/build/win64/bench-prefix" "$root/build/win64/tests/wine_keepalive.exe"
exe=$root/build/win64/bench/purgewell_bench.exe
tree=$WINEPREFIX/drive_c/pwbench/tree
wintree='C:\pwbench\tree'
mkdir -p "$(dirname "$tree")"

names=("" "engine, workers" "Purgewell.com /Y" "cmd rmdir /s /q")
modes=("" engine-workers console rmdir)
declare -A times

run_way() {
    local way=$1 out
    bash bench/make_tree.sh "$tree" "$files" "$folders" "$depth"
    sync # the tree's writeback is not part of any way's time
    out=$(wine "$exe" "${modes[way]}" "$wintree" </dev/null | tr -d '\r')
    local left
    left=$(find "$tree" -mindepth 1 | wc -l)
    [ "$left" -eq 0 ] || echo "bench: way $way left $left entries behind" >&2
    sed -n 's/^seconds=\([0-9.]*\).*/\1/p' <<<"$out"
}

# Wine's first start of each program in a new prefix costs extra: every way once on a small tree.
for way in 1 2 3; do
    bash bench/make_tree.sh "$tree" 500 10 "$depth"
    wine "$exe" "${modes[way]}" "$wintree" </dev/null >/dev/null
done

echo "bench: $files files over $folders folders at depth $depth, $rounds rounds"
for ((r = 0; r < rounds; r++)); do
    line="round $((r + 1)):"
    for ((k = 0; k < 3; k++)); do
        way=$(((r + k) % 3 + 1))
        s=$(run_way "$way")
        times[$way]="${times[$way]:-} $s"
        line+=" ($way) ${s}s"
    done
    echo "$line"
done

best() { tr ' ' '\n' | sed '/^$/d' | sort -g | head -1; }
declare -A top
for way in 1 2 3; do top[$way]=$(best <<<"${times[$way]}"); done
echo
printf '%-22s %8s %10s %9s\n' "way" "best s" "files/s" "vs (1)"
for way in 1 2 3; do
    awk -v n="${names[way]}" -v w="$way" -v s="${top[$way]}" -v e="${top[1]}" -v f="$files" \
        'BEGIN { printf "(%d) %-18s %8.3f %10.0f %8.2fx\n", w, n, s, (s > 0 ? f / s : 0), (e > 0 ? s / e : 0) }'
done
echo
awk "BEGIN { exit !(${top[2]} <= 1.05 * ${top[1]}) }" && verdict=met || verdict=MISSED
echo "target (2) <= 1.05 x (1): $verdict"
