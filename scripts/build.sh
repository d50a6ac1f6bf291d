#!/usr/bin/env bash
# Configures and builds the given presets (default: both). Needs scripts/setup.sh and scripts/deps.sh first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export PURGEWELL_CACHE=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(win64 win32)
for p in "${presets[@]}"; do
    [ -f "build/$p/build.ninja" ] || cmake --preset "$p" >/dev/null
    cmake --build --preset "$p" -j"$(nproc)"
done
