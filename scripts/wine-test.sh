#!/usr/bin/env bash
# Runs one test executable under Wine for ctest. Under load, Wine 8 now and then fails to start a
# program at all: the process ends at once, before the program's first line runs. Such a start (no
# output, a failing exit) is tried once more and said so on stderr; a test that started and failed
# is never run again.
# PURGEWELL_LOCALE (set per test by ctest) names a locale the setup compiled into the cache; Wine takes
# the ANSI code page from it (ja_JP.UTF-8: code page 932).
if [ -n "${PURGEWELL_LOCALE:-}" ]; then
    export LOCPATH="${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}/locale" LC_ALL="$PURGEWELL_LOCALE"
fi
# The output goes out as it comes (a test that hangs until ctest ends it shows how far it got) and is
# kept to tell a start that never happened.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2; do
    # Into a file, not a pipe: a process the test left running would hold a pipe open after the end.
    wine "$@" >"$out" 2>&1 &
    pid=$!
    tail -s 0.05 --pid="$pid" -n +1 -f "$out"
    wait "$pid"
    rc=$?
    if [ "$rc" -eq 0 ] || [ -s "$out" ] || [ "$attempt" -eq 2 ]; then
        exit "$rc"
    fi
    echo "wine-test: $1 ended with code $rc before it started; starting it once more" >&2
done
