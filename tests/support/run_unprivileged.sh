#!/usr/bin/env bash
# Runs a test executable as an unprivileged user, for tests of what a user may not do (open a folder
# without the permission, write beside the program, say): root ignores file permissions, under Wine too.
# The executable runs from a folder of its own, and the user gets a Wine prefix, HOME and TMPDIR of its
# own (Wine refuses a prefix owned by someone else).
#   run_unprivileged.sh [--unwritable] [--beside <file>]... <test.exe> [arguments...]
# --unwritable: the user may not write the executable's folder, nor the files put beside it.
# --beside: a copy of <file> goes beside the executable, under its own name.
set -euo pipefail
unwritable=false
beside=()
while [ $# -gt 0 ]; do
    case $1 in
    --unwritable) unwritable=true; shift ;;
    --beside) beside+=("$2"); shift 2 ;;
    *) break ;;
    esac
done
exe=$1
shift
name=$(basename "$exe")
work=$(mktemp -d "${TMPDIR:-/tmp}/purgewell-unprivileged.XXXXXX")
chmod 755 "$work"
mkdir "$work/bin"
cp "$exe" "$work/bin/$name"
for file in ${beside[@]+"${beside[@]}"}; do
    cp "$file" "$work/bin/"
done

if [ "$(id -u)" = 0 ]; then
    template=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}/wineprefix-template
    [ -f "$template/system.reg" ] || template=$WINEPREFIX
    cp -a "$template" "$work/prefix"
    mkdir "$work/home" "$work/tmp"
    chown -R 65534:65534 "$work/prefix" "$work/home" "$work/tmp"
    # Left root's (0755, files 0644), the executable's folder can be read but not written by uid 65534.
    $unwritable || chown -R 65534:65534 "$work/bin"
    as_user() {
        env WINEPREFIX="$work/prefix" HOME="$work/home" TMPDIR="$work/tmp" \
            setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    }
else
    # An ordinary user is refused by the permission bits of its own folder.
    $unwritable && chmod -R a-w "$work/bin"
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
