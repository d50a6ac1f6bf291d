#!/usr/bin/env bash
# Sets up what is missing, builds both targets and runs every test under Wine; extra arguments go to
# ctest (a subset: -R <regex>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export PURGEWELL_CACHE=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}
bash scripts/build.sh win64 win32
# The package tests read the portable zip of the 32-bit tree.
cmake --build build/win32 --target portable_zip

source scripts/wine-env.sh
# Tests never use the developer's display, files or Wine prefix.
export PURGEWELL_PRIVATE_DISPLAY=1
wine_env_start "$root/build/win64/wineprefix" "$root/build/win64/tests/wine_keepalive.exe"
ctest --test-dir build/win64 -j"$(nproc)" --output-on-failure --timeout 300 "$@"
# The whole suite (no ctest arguments) also runs the engine and settings tests built Debug, with the
# program's assertions on (preset win64-debug: those test executables only).
if [ $# -eq 0 ]; then
    bash scripts/configure.sh win64-debug
    cmake --build --preset win64-debug -j"$(nproc)"
    ctest --test-dir build/win64-debug -j"$(nproc)" --output-on-failure --timeout 300
fi
