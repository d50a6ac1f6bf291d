#!/usr/bin/env bash
# Runs a test executable as an unprivileged user, for tests of what a user may not do (open a folder
# without the permission, say): root ignores file permissions, under Wine too. The executable runs from
# a folder of its own, and the user gets a Wine prefix, HOME and TMPDIR of its own (Wine refuses a
# prefix owned by someone else).
#   run_unprivileged.sh <test.exe> [arguments...]
set -euo pipefail
exe=$1
shift
name=$(basename "$exe")
work=$(mktemp -d "${TMPDIR:-/tmp}/purgewell-unprivileged.XXXXXX")
chmod 755 "$work"
mkdir "$work/bin"
cp "$exe" "$work/bin/$name"

if [ "$(id -u)" = 0 ]; then
    template=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}/wineprefix-template
    [ -f "$template/system.reg" ] || template=$WINEPREFIX
    cp -a "$template" "$work/prefix"
    mkdir "$work/home" "$work/tmp"
    chown -R 65534:65534 "$work/bin" "$work/prefix" "$work/home" "$work/tmp"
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
    chmod -R u+rwX "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

as_user wine "$work/bin/$name" "$@"
