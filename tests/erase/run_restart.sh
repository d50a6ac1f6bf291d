#!/usr/bin/env bash
# Runs the removal-at-restart test across a restart: a private copy of the Wine prefix (a restart acts on
# the whole prefix), the scheduling half, `wineboot -r`, then the half that checks what the restart did.
#   run_restart.sh <test.exe>
set -euo pipefail
exe=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/purgewell-restart.XXXXXX")
template=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}/wineprefix-template
[ -f "$template/system.reg" ] || template=$WINEPREFIX
cp -a "$template" "$work/prefix"
export WINEPREFIX=$work/prefix
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

wine "$exe" --gtest_filter='RestartRemoval.WhatIsInUse*'
# The held files were closed when the first half ended; the restart carries out what was scheduled.
wineserver -k >/dev/null 2>&1 || true
wineboot -r >/dev/null 2>&1
wine "$exe" --gtest_filter='RestartRemoval.EverythingScheduled*'
