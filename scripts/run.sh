#!/usr/bin/env bash
# Sets up what is missing, builds, and starts Purgewell under Wine. With no display, it starts the
# program on a private virtual display and saves a screenshot of the window after start-up.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export PURGEWELL_CACHE=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}
bash scripts/build.sh win64 win32

exe=$root/build/win64/app/Purgewell.exe
source scripts/wine-env.sh
if [ -n "${DISPLAY:-}" ]; then
    # Keep the prefix between runs so the Explorer entry and the settings can be inspected.
    export WINEPREFIX=${WINEPREFIX:-$root/build/run-prefix}
    [ -f "$WINEPREFIX/system.reg" ] || { wine_env_start "$WINEPREFIX"; trap - EXIT; }
    exec wine "$exe" "$@"
fi

wine_env_start "$root/build/run-prefix-headless"
wine "$exe" "$@" &
pid=$!
shot=$root/build/screenshot.png
timeout 30 xdotool search --sync --name '^Purgewell' >/dev/null 2>&1 || true
sleep 2
import -window root "$shot" 2>/dev/null || xwd -root -silent | convert xwd:- "$shot"
echo "run: no display; Purgewell ran on a private virtual display. Screenshot: $shot"
kill "$pid" >/dev/null 2>&1 || true
