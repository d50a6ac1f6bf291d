#!/usr/bin/env bash
# Benchmark of the erase engine (not a test). Erases identical generated trees on the Wine drive, every
# way in each round with the order rotated from round to round, and prints files/second, each way's
# ratio against the engine (best of the rounds), and the engine's peak memory for two tree sizes.
#
#   scripts/bench.sh [--files N] [--folders M] [--depth D] [--rounds R] [--memory "N1 N2"] [--overwrite MiB]
#                    [--chain F] [--chain-files N] [--ways "8 9"] [--settings "K0 K1 K2"]
#
# Ways: 1 the engine as the program runs it; 2 cmd /c rmdir /s /q under the same Wine; 3 a plain
# DeleteFileW/RemoveDirectoryW walk (for reference); 4 rm -rf on the Linux side (the file system's floor);
# 5 a bare loop of the fastest delete call on known paths (the design's ceiling); 6 the walk the program
# had before it worked on handles (the baseline); 7 the engine without the name guard it needs under
# Wine only, as it runs on Windows (the trees hold no links); 8 the engine with its workers, as the program
# runs it (1 and 7 run one worker); 9 the same with the count ahead beside the workers, as the program
# runs it for its progress. --ways runs only the ways listed (each round rotates their order); the
# targets whose ways did not all run are not judged.
# Then "DoD 7-Pass" secure deletion of one file of --overwrite MiB (0 skips it) against seven dd passes
# of the same patterns over a file of the same size on the same drive, each pass synced, and the
# overwrite's heap for that file and for one a sixteenth of its size.
# The memory part also keeps, with "Recurse child directories" off, every file of a chain of --chain
# folders holding --chain-files files, and measures that list of what stayed, then its Copy and its Save.
# Last, the main window made with a Settings.ini whose extension list holds K0 (the baseline: none),
# K1, then K2 entries (the load), and its save as Exit makes it: each within 2 s at K2, and what K2 adds
# to the baseline at most 1.5 times what K1 adds per entry (a cost that grows with the square of the list
# would show as twice).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export PURGEWELL_CACHE=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}

files=10000 folders=100 depth=4 rounds=5 memory="20000 200000" overwrite=256 chain=2000 chain_files=100000
settings="0 10000 20000"
selected="1 2 3 4 5 6 7 8 9"
while [ $# -gt 0 ]; do
    case $1 in
    --files) files=$2; shift 2 ;;
    --folders) folders=$2; shift 2 ;;
    --depth) depth=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --memory) memory=$2; shift 2 ;;
    --overwrite) overwrite=$2; shift 2 ;;
    --chain) chain=$2; shift 2 ;;
    --chain-files) chain_files=$2; shift 2 ;;
    --ways) selected=$2; shift 2 ;;
    --settings) settings=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--folders M] [--depth D] [--rounds R] [--memory \"N1 N2\"] [--overwrite MiB] [--chain F] [--chain-files N] [--ways \"W...\"] [--settings \"K0 K1 K2\"]" >&2; exit 2 ;;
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

names=("" "engine, one worker" "cmd rmdir /s /q" "DeleteFileW walk" "rm -rf (Linux)" "bare call loop" "baseline (path walk)" "engine, Windows path" "engine, workers" "workers + count ahead")
modes=("" engine rmdir plain "" bare baseline engine-unguarded engine-workers engine-counted)
read -r -a chosen <<<"$selected"
ways=${#chosen[@]}
ran() { for w in "$@"; do [[ " $selected " == *" $w "* ]] || return 1; done; }
declare -A times cpus

# Runs way $1 on a fresh tree; prints the seconds it took and the CPU seconds of the erasing process
# ("-" for the ways whose work runs in another process).
run_way() {
    local way=$1 out seconds cpu=-
    bash bench/make_tree.sh "$tree" "$files" "$folders" "$depth"
    # The new tree's metadata is written out first, so no way shares the disk with the writeback of the
    # tree it erases (or of the one erased before it): that made the same way's times differ by a third.
    sync
    if [ "$way" = 4 ]; then
        local t0 t1
        t0=$(date +%s%N)
        rm -rf "$tree"
        t1=$(date +%s%N)
        mkdir -p "$tree"
        seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
    else
        out=$(wine "$exe" "${modes[way]}" "$wintree" </dev/null | tr -d '\r')
        seconds=$(sed -n 's/^seconds=\([0-9.]*\).*/\1/p' <<<"$out")
        [ "$way" = 2 ] || cpu=$(sed -n 's/.* cpu=\([0-9.]*\).*/\1/p' <<<"$out")
        [ "$way" != 9 ] || echo "count ahead: $(sed -n 's/.*\(count_done=.*\)/\1/p' <<<"$out")" >&2
    fi
    local left
    left=$(find "$tree" -mindepth 1 | wc -l)
    [ "$left" -eq 0 ] || echo "bench: way $way left $left entries behind" >&2
    echo "$seconds $cpu"
}

verdict() { awk "BEGIN { exit !($1) }" && echo "met" || echo "MISSED"; }

# --rounds 0 skips the ways on trees (the memory and overwrite parts still run).
if [ "$rounds" -gt 0 ]; then
# The first runs in a new prefix pay for Wine's start-up work; warm every way up on a small tree.
for way in "${chosen[@]}"; do
    [ "$way" = 4 ] && continue
    bash bench/make_tree.sh "$tree" 500 10 "$depth"
    wine "$exe" "${modes[way]}" "$wintree" </dev/null >/dev/null
done

echo "bench: $files files over $folders folders at depth $depth, $rounds rounds"
for ((r = 0; r < rounds; r++)); do
    line="round $((r + 1)):"
    for ((k = 0; k < ways; k++)); do
        way=${chosen[$(((r + k) % ways))]}
        read -r s c < <(run_way "$way")
        times[$way]="${times[$way]:-} $s"
        cpus[$way]="${cpus[$way]:-} $c"
        line+=" ($way) ${s}s"
    done
    echo "$line"
done

# The best of the rounds is the run least disturbed by whatever else the machine was doing; the
# targets are judged on it, the median is shown beside it.
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
best() { tr ' ' '\n' | sed '/^$/d' | sort -g | head -1; }
declare -A med top cpu
for way in "${chosen[@]}"; do
    med[$way]=$(median <<<"${times[$way]}")
    top[$way]=$(best <<<"${times[$way]}")
    cpu[$way]=$(best <<<"${cpus[$way]}")
done

echo
printf '%-26s %8s %10s %9s %10s %8s\n' "way" "best s" "files/s" "vs (1)" "median s" "cpu s"
for way in "${chosen[@]}"; do
    awk -v n="${names[way]}" -v w="$way" -v s="${top[$way]}" -v e="${top[1]:-0}" -v f="$files" -v m="${med[$way]}" \
        -v c="${cpu[$way]}" \
        'BEGIN { printf "(%d) %-22s %8.3f %10.0f %8.2fx %10.3f %8s\n", w, n, s, (s > 0 ? f / s : 0), (e > 0 ? s / e : 0), m, c }'
done

echo
! ran 1 6 || echo "target (1) <= 0.60 x (6): $(verdict "${top[1]} <= 0.60 * ${top[6]}")"
! ran 1 5 || echo "target (1) <= 1.15 x (5): $(verdict "${top[1]} <= 1.15 * ${top[5]}")"
! ran 5 6 7 || echo "Windows path: (7) <= 0.60 x (6): $(verdict "${top[7]} <= 0.60 * ${top[6]}"), (7) <= 1.15 x (5): $(verdict "${top[7]} <= 1.15 * ${top[5]}")"
! ran 1 8 || echo "workers: (8) <= 0.85 x (1): $(verdict "${top[8]} <= 0.85 * ${top[1]}")"
! ran 8 9 || echo "count ahead: (9) <= 1.05 x (8): $(verdict "${top[9]} <= 1.05 * ${top[8]}")" \
    "($(awk -v a="${top[9]}" -v b="${top[8]}" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')x best," \
    "$(awk -v a="${med[9]}" -v b="${med[8]}" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')x median)"
fi

if [ -n "$memory" ]; then
    echo
    echo "engine memory, with its workers (each size in a fresh process; files/folder as above):"
    printf '%-10s %18s %18s %18s\n' "files" "peak working set" "peak private" "engine heap peak"
    declare -A ws pf
    for n in $memory; do
        m=$(((n * folders + files - 1) / files))
        bash bench/make_tree.sh "$tree" "$n" "$m" "$depth"
        out=$(wine "$exe" memory "$wintree" </dev/null | tr -d '\r')
        ws[$n]=$(sed -n 's/.*peak_working_set=\([0-9]*\).*/\1/p' <<<"$out")
        pf[$n]=$(sed -n 's/.*peak_pagefile=\([0-9]*\).*/\1/p' <<<"$out")
        hp=$(sed -n 's/.*engine_heap_peak=\([0-9]*\).*/\1/p' <<<"$out")
        printf '%-10s %14s KiB %14s KiB %16s B\n' "$n" $((ws[$n] / 1024)) $((pf[$n] / 1024)) "$hp"
    done
    set -- $memory
    if [ $# -ge 2 ]; then
        small=$1 large=${!#}
        echo "target peak($large) - peak($small) <= 1 MiB:" \
            "working set $(verdict "${ws[$large]} - ${ws[$small]} <= 1048576")," \
            "private $(verdict "${pf[$large]} - ${pf[$small]} <= 1048576")"
    fi

    if [ "$chain" -gt 0 ]; then
        echo
        echo "what stayed: \"Recurse child directories\" off on a chain of $chain folders holding $chain_files files:"
        bash bench/make_chain.sh "$tree" "$chain" "$chain_files"
        out=$(wine "$exe" stayed "$wintree" </dev/null | tr -d '\r')
        field() { sed -n "s/.* $1=\([0-9]*\).*/\1/p" <<<" $out"; }
        listed=$(field stayed) list_heap=$(field list_heap) copy_heap=$(field copy_heap_peak)
        save_heap=$(field save_heap_peak) saved_bytes=$(field saved_bytes)
        echo "listed $listed (and $(field more) more), files met $(sed -n 's/.* files=\([0-9]*\).*/\1/p' <<<"$out")," \
            "copied $(field copied), saved $(field saved) ($((saved_bytes / 1024)) KiB of text)"
        echo "list heap after the run $((list_heap / 1024)) KiB ($((list_heap / (listed > 0 ? listed : 1))) B an entry);" \
            "Copy adds $((copy_heap / 1024)) KiB to the heap at most, Save $((save_heap / 1024)) KiB"
        echo "private bytes after the run $(($(field private_after_run) / 1048576)) MiB," \
            "after Copy $(($(field private_after_copy) / 1048576)) MiB (the copied text included)"
        # 100,000 entries of a deep tree: each costs its own name and a few numbers, not its path.
        echo "target list heap <= 16 MiB: $(verdict "$list_heap <= 16777216")," \
            "Copy and Save build no second list: each adds <= 1 MiB $(verdict "$copy_heap <= 1048576 && $save_heap <= 1048576")"
    fi
fi

if [ "$overwrite" -gt 0 ]; then
    echo
    echo "secure deletion, \"DoD 7-Pass\", one file of $overwrite MiB (best of 2 rounds):"
    # Seven passes of the same patterns with dd, each synced to the device: 0x00, 0xFF, random, random,
    # 0x00, 0xFF, random.
    dd_passes() (
        # tr ends on a broken pipe once dd has its count.
        set +o pipefail
        local file=$1 p
        for p in zero ff random random zero ff random; do
            case $p in
            zero) dd if=/dev/zero of="$file" bs=1M count="$overwrite" conv=fsync,notrunc status=none ;;
            ff) tr '\0' '\377' </dev/zero | dd of="$file" bs=1M count="$overwrite" iflag=fullblock conv=fsync,notrunc status=none ;;
            random) dd if=/dev/urandom of="$file" bs=1M count="$overwrite" conv=fsync,notrunc status=none ;;
            esac
        done
    )
    declare -a dd_times dod_times
    for r in 1 2; do
        rm -rf "$tree" && mkdir -p "$tree"
        head -c "${overwrite}M" /dev/urandom >"$tree/secret.bin"
        cp "$tree/secret.bin" "$(dirname "$tree")/dd.bin"
        sync
        t0=$(date +%s%N)
        dd_passes "$(dirname "$tree")/dd.bin"
        t1=$(date +%s%N)
        dd_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')")
        rm -f "$(dirname "$tree")/dd.bin"
        out=$(wine "$exe" dod "$wintree" </dev/null | tr -d '\r')
        dod_times+=("$(sed -n 's/^seconds=\([0-9.]*\).*/\1/p' <<<"$out")")
        big_heap=$(sed -n 's/.*engine_heap_peak=\([0-9]*\).*/\1/p' <<<"$out")
        [ -z "$(ls -A "$tree")" ] || echo "bench: the secure deletion left $(ls -A "$tree" | wc -l) entries behind" >&2
        echo "round $r: dd ${dd_times[-1]}s, engine ${dod_times[-1]}s"
    done
    dd_best=$(printf '%s\n' "${dd_times[@]}" | sort -g | head -1)
    dod_best=$(printf '%s\n' "${dod_times[@]}" | sort -g | head -1)
    small=$((overwrite / 16 > 0 ? overwrite / 16 : 1))
    rm -rf "$tree" && mkdir -p "$tree"
    head -c "${small}M" /dev/urandom >"$tree/secret.bin"
    out=$(wine "$exe" dod "$wintree" </dev/null | tr -d '\r')
    small_heap=$(sed -n 's/.*engine_heap_peak=\([0-9]*\).*/\1/p' <<<"$out")
    awk -v d="$dd_best" -v e="$dod_best" -v m="$overwrite" \
        'BEGIN { printf "dd x7 %.3f s (%.0f MiB/s per pass), engine %.3f s: %.2fx\n", d, 7 * m / d, e, e / d }'
    echo "engine heap peak: $big_heap B at $overwrite MiB, $small_heap B at $small MiB"
    echo "target DoD 7-Pass <= 1.3 x dd: $(verdict "$dod_best <= 1.3 * $dd_best")"
    echo "target overwrite buffer: heap peak <= 4 MiB $(verdict "$big_heap <= 4194304")," \
        "the same at 1/16 the size (within 64 KiB) $(verdict "$big_heap - $small_heap <= 65536 && $small_heap - $big_heap <= 65536")"
fi

if [ -n "$settings" ]; then
    echo
    echo "a long extension list in Settings.ini: the window made with it, and its save at Exit (best of 3):"
    declare -A load save
    for k in $settings; do
        for r in 1 2 3; do
            out=$(wine "$exe" settings "$k" </dev/null | tr -d '\r')
            l=$(sed -n 's/.*load=\([0-9.]*\).*/\1/p' <<<"$out") s=$(sed -n 's/.*save=\([0-9.]*\).*/\1/p' <<<"$out")
            [ -n "$l" ] || { echo "bench: the settings part failed: $out" >&2; break; }
            [ -z "${load[$k]:-}" ] || l=$(awk -v a="$l" -v b="${load[$k]}" 'BEGIN { print (a < b ? a : b) }')
            [ -z "${save[$k]:-}" ] || s=$(awk -v a="$s" -v b="${save[$k]}" 'BEGIN { print (a < b ? a : b) }')
            load[$k]=$l save[$k]=$s
        done
        echo "$k entries: load ${load[$k]} s, save ${save[$k]} s"
    done
    set -- $settings
    if [ $# -ge 3 ] && [ -n "${load[$1]:-}" ] && [ -n "${load[$2]:-}" ] && [ -n "${load[${!#}]:-}" ]; then
        base=$1 small=$2 large=${!#}
        echo "target load and save of $large entries <= 2 s each: $(verdict "${load[$large]} <= 2 && ${save[$large]} <= 2")," \
            "$large entries add <= 1.5 x what $small add per entry: $(verdict "(${load[$large]} + ${save[$large]} - ${load[$base]} - ${save[$base]}) * $small <= 1.5 * $large * (${load[$small]} + ${save[$small]} - ${load[$base]} - ${save[$base]})")"
    fi
fi
rm -rf "$(dirname "$tree")"
