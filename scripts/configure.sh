#!/usr/bin/env bash
# Configures the preset $1 when its tree is new, or again when PURGEWELL_WERROR (ON: warnings are errors,
# as the CI build has them; default OFF) differs from what the tree was configured with.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
preset=$1
werror=${PURGEWELL_WERROR:-OFF}
tree=build/$preset
if [ ! -f "$tree/build.ninja" ]; then
    cmake --preset "$preset" -DPURGEWELL_WERROR="$werror" >/dev/null
elif ! grep -qx "PURGEWELL_WERROR:BOOL=$werror" "$tree/CMakeCache.txt"; then
    cmake "$tree" -DPURGEWELL_WERROR="$werror" >/dev/null
fi
