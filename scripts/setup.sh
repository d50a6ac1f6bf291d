#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing. Idempotent; quick when all is there.
# Never adds the i386 architecture: 32-bit Wine cannot run on these kernels.
set -euo pipefail

packages=(
    cmake ninja-build make nasm dpkg-dev git
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
    wine wine64 fonts-wine
    xvfb xauth xdotool x11-utils x11-apps imagemagick
    googletest util-linux locales
    nsis fp-utils zip unzip libchm-bin
    nlohmann-json3-dev
    clang-format
)
need=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || need+=("$p")
done

if [ ${#need[@]} -gt 0 ]; then
    echo "setup: installing ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# A Japanese locale for the tests that run under code page 932 (Wine takes the code page from LC_CTYPE).
# Compiled into the cache, so the system's own locale settings stay as they are.
cache=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}
if [ ! -f "$cache/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$cache/locale"
    localedef -i ja_JP -f UTF-8 "$cache/locale/ja_JP.UTF-8" >/dev/null 2>&1 || true
    [ -f "$cache/locale/ja_JP.UTF-8/LC_CTYPE" ] || { echo "setup: cannot compile the ja_JP.UTF-8 locale" >&2; exit 1; }
fi
