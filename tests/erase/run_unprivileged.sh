#!/usr/bin/env bash
# Runs tests of an erase test executable as an unprivileged user: root ignores file permissions, under
# Wine too. The user gets a Wine prefix, HOME and TMPDIR of its own (Wine refuses a prefix owned by
# someone else); the tests make their folders in that TMPDIR.
#   run_unprivileged.sh <test.exe> <gtest filter>
set -euo pipefail
exe=$1
filter=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/purgewell-unprivileged.XXXXXX")
chmod 755 "$work"
cp "$exe" "$work/"
if [ "$(id -u)" = 0 ]; then
    template=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}/wineprefix-template
    [ -f "$template/system.reg" ] || template=$WINEPREFIX
    cp -a "$template" "$work/prefix"
    mkdir "$work/home" "$work/tmp"
    chown -R 65534:65534 "$work/prefix" "$work/home" "$work/tmp"
    as_user() {
        env WINEPREFIX="$work/prefix" HOME="$work/home" TMPDIR="$work/tmp" \
            setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    }
else
    as_user() { "$@"; }
fi
cleanup() {
    if [ "$(id -u)" = 0 ]; then
        as_user wineserver -k >/dev/null 2>&1 || true
    fi
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
as_user wine "$work/$(basename "$exe")" --gtest_filter="$filter"
