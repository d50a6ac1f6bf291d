#!/usr/bin/env bash
# Saves a screenshot of each of the main window's four pages under docs/screenshots/, taken on the test
# harness's private virtual display (1024x768, 96 dpi). Wine draws the caption buttons' glyphs as
# letters, so the pictures start at the menu bar.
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
