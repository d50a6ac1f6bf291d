#!/usr/bin/env bash
# Builds libjpeg-turbo from Debian's source package as a static library for both MinGW targets.
# The source and the installed libraries live in a cache outside the source tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}
mkdir -p "$cache"

src=$(ls -d "$cache"/src/libjpeg-turbo-*/ 2>/dev/null | head -n 1 || true)
if [ -z "$src" ] || [ ! -f "$src/CMakeLists.txt" ]; then
    # apt-get source needs deb-src entries; derive them from the configured binary sources when missing.
    if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                > /etc/apt/sources.list.d/purgewell-src.sources
        fi
        if [ -f /etc/apt/sources.list ]; then
            grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
                > /etc/apt/sources.list.d/purgewell-src.list || true
        fi
        apt-get update -qq
    fi
    rm -rf "$cache/src" && mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get source -qq libjpeg-turbo >/dev/null)
    src=$(ls -d "$cache"/src/libjpeg-turbo-*/ | head -n 1)
fi

for a in x86_64 i686; do
    prefix=$cache/deps/$a
    [ -f "$prefix/lib/libjpeg.a" ] && [ -d "$prefix/lib/cmake/libjpeg-turbo" ] && continue
    echo "deps: building libjpeg-turbo for $a"
    cmake -S "$src" -B "$cache/build/jpeg-$a" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$a.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON \
        -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    ninja -C "$cache/build/jpeg-$a" -j"$(nproc)" install >/dev/null
done
