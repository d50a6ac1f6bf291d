#!/usr/bin/env bash
# HelpFile.chm as readers see it: libchm (enum_chmLib) lists every topic and picture, and the table of
# contents that a viewer opens (read back with chmls) names each topic by its title and points only at
# pages the file holds.
set -euo pipefail
chm=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -s "$chm" ] || fail "no help file at $chm"
enum_chmLib "$chm" >"$work/list" || fail "libchm cannot read $chm"
chmls extracttoc "$chm" "$work/toc.hhc" >/dev/null || fail "no table of contents"
[ -s "$work/toc.hhc" ] || fail "empty table of contents"

topics=(
    "index.html|Purgewell"
    "main.html|The Main page"
    "settings.html|The Settings page"
    "deletion.html|The Deletion page"
    "filters.html|The Filters page"
    "tray.html|The tray icon and background runs"
    "explorer.html|The Explorer entry"
    "refused.html|What is refused and why"
    "links.html|Links, files in use and names"
    "commandline.html|The command line"
    "scripts.html|Scripts and the command line"
    "install.html|Installing and removing Purgewell"
)
for t in "${topics[@]}"; do
    page=${t%%|*} title=${t#*|}
    grep -q "[[:space:]]/$page\$" "$work/list" || fail "$page is not in the file"
    grep -q "<param name=\"Name\" value=\"$title\">" "$work/toc.hhc" || fail "\"$title\" is not in the contents"
    grep -q "<param name=\"Local\" value=\"$page\">" "$work/toc.hhc" || fail "the contents do not open $page"
done
# Every entry of the contents opens a page that is there.
grep -o '<param name="Local" value="[^"]*">' "$work/toc.hhc" | sed 's/.*value="\([^"]*\)".*/\1/' |
    while read -r page; do
        grep -q "[[:space:]]/$page\$" "$work/list" || fail "the contents point at $page, which is missing"
    done
# The pages show the main window's screenshots, and every picture a page names is in the file.
for page in main settings deletion filters; do
    extract=$(chmls extract "$chm" "/$page.html" "$work/$page.html" >/dev/null 2>&1 && cat "$work/$page.html")
    for img in $(grep -o 'src="images/[^"]*"' <<<"$extract" | sed 's/src="\(.*\)"/\1/'); do
        grep -q "[[:space:]]/$img\$" "$work/list" || fail "$page.html shows $img, which is missing"
    done
    grep -q 'src="images/page-' <<<"$extract" || fail "$page.html shows no screenshot"
done
echo "help file: ${#topics[@]} topics in the contents"
