#!/usr/bin/env bash
# Saves a screenshot of each of the main window's four pages under docs/screenshots/, taken on the test
# harness's private virtual display (1024x768, 96 dpi), and one of the Main page at 144 dpi (150 %) for
# the help. Wine draws the caption buttons' glyphs as letters, so the pictures start at the menu bar.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export PURGEWELL_CACHE=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}
bash scripts/build.sh win64

source scripts/wine-env.sh
export PURGEWELL_PRIVATE_DISPLAY=1
wine_env_start "$root/build/screenshots-prefix" "$root/build/win64/tests/wine_keepalive.exe"
mkdir -p docs/screenshots
names=(main settings deletion filters)
for page in 0 1 2 3; do
    bmp=build/page-$page.bmp
    wine build/win64/tests/ui/page_snapshot.exe "$page" "$bmp"
    # No time stamps in the files, so an unchanged picture stays byte-identical.
    convert "$bmp" -strip -define png:exclude-chunks=date,time "docs/screenshots/page-$((page + 1))-${names[$page]}.png"
    echo "screenshots: docs/screenshots/page-$((page + 1))-${names[$page]}.png"
done
# The screen setting is the prefix's LogPixels, read by each program as it starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wine build/win64/tests/ui/page_snapshot.exe 0 build/page-0-144.bmp
convert build/page-0-144.bmp -strip -define png:exclude-chunks=date,time docs/screenshots/page-1-main-144dpi.png
echo "screenshots: docs/screenshots/page-1-main-144dpi.png"
