#!/usr/bin/env bash
# Runs the tests of GoogleTest executables at another screen setting: in a Wine prefix of their own whose
# LogPixels is <dpi> (a prefix-wide setting, so the run's own prefix and its other tests keep 96 dpi).
# Each test runs in a process of its own, as ctest runs them elsewhere; PURGEWELL_DPI tells the tests
# which setting to expect. The prefix, its wineserver and keep-alive window end with the script.
# Usage: run_at_dpi.sh <dpi> <wine_keepalive.exe> <test.exe>[:<gtest filter>]...
set -uo pipefail
dpi=$1 keepalive=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
cache=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}
template=$cache/wineprefix-template
if [ ! -f "$template/system.reg" ]; then
    echo "run_at_dpi: no Wine prefix template at $template (scripts/wine-env.sh makes it)" >&2
    exit 1
fi
prefix=$(mktemp -d "${TMPDIR:-/tmp}/purgewell-dpi$dpi-XXXXXX")
keep=""
cleanup() {
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
    [ -n "$keep" ] && kill "$keep" >/dev/null 2>&1
    rm -rf "$prefix"
}
trap cleanup EXIT
cp -a "$template/." "$prefix/"
export WINEPREFIX=$prefix
wineserver -p >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wine "$keepalive" </dev/null >/dev/null 2>&1 &
keep=$!

export PURGEWELL_DPI=$dpi
failed=()
count=0
for wanted in "$@"; do
    exe=${wanted%%:*} filter='*'
    [ "$wanted" != "$exe" ] && filter=${wanted#*:}
    # "Suite." lines, then "  Test" lines.
    mapfile -t tests < <(wine "$exe" --gtest_list_tests "--gtest_filter=$filter" 2>/dev/null | tr -d '\r' |
        awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
    if [ ${#tests[@]} -eq 0 ]; then
        echo "run_at_dpi: $exe lists no tests for $filter" >&2
        exit 1
    fi
    for t in "${tests[@]}"; do
        count=$((count + 1))
        if ! bash "$here/../../scripts/wine-test.sh" "$exe" "--gtest_filter=$t" >"$prefix/out.txt" 2>&1; then
            failed+=("$t")
            cat "$prefix/out.txt"
        fi
    done
done
echo "run_at_dpi: $count tests at $dpi dpi, ${#failed[@]} failed ${failed[*]}"
[ ${#failed[@]} -eq 0 ]
