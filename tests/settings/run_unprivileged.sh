#!/usr/bin/env bash
# Runs the unwritable-folder tests of a test executable as an unprivileged user: root ignores file
# permissions, under Wine too. Each case gets its own copy of the executable in a folder that user
# cannot write (one empty, one holding a Settings.ini the user cannot write), and the user gets a Wine
# prefix, HOME and TMPDIR of its own (Wine refuses a prefix owned by someone else).
#   run_unprivileged.sh <test.exe>
set -euo pipefail
exe=$1
name=$(basename "$exe")
work=$(mktemp -d "${TMPDIR:-/tmp}/purgewell-unwritable.XXXXXX")
chmod 755 "$work"
mkdir "$work/empty" "$work/existing"
cp "$exe" "$work/empty/$name"
cp "$exe" "$work/existing/$name"
printf '[Settings]\r\ncbRecurse=-1\r\n[Other]\r\nkept=yes\r\n' >"$work/existing/Settings.ini"

if [ "$(id -u)" = 0 ]; then
    # The folders stay root's (0755, the file 0644): uid 65534 may read but not write them.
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
    # An ordinary user is refused by the permission bits of its own folders.
    chmod 555 "$work/empty" "$work/existing"
    chmod 444 "$work/existing/Settings.ini"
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

as_user wine "$work/empty/$name" --gtest_filter='Unwritable.NoFileIsCreated'
as_user wine "$work/existing/$name" --gtest_filter='Unwritable.ExistingFileIsLeftByteForByte'
