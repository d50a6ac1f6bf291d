#!/usr/bin/env bash
# Installs what is missing, builds libjpeg-turbo when it is not in the cache, then configures and builds
# the given presets (default: both).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export PURGEWELL_CACHE=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}
bash scripts/setup.sh
bash scripts/deps.sh
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(win64 win32)
for p in "${presets[@]}"; do
    bash scripts/configure.sh "$p"
    cmake --build --preset "$p" -j"$(nproc)"
done
