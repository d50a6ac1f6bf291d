#!/usr/bin/env bash
# Sets up what is missing, builds both targets and writes dist/: the portable zip, the installer of
# the 32-bit program (the one that ships) and the installer of the 64-bit build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export PURGEWELL_CACHE=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}
bash scripts/build.sh win64 win32
cmake --build build/win32 --target dist
ls -l dist
