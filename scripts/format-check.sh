#!/usr/bin/env bash
# Fails when a C or C++ file of the tree differs from what clang-format makes of it with the project's
# .clang-format; with --fix, formats those files in place instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || bash scripts/setup.sh

fix=0
[ "${1:-}" = "--fix" ] && fix=1

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')
if [ "$fix" = 1 ]; then
    clang-format -i --style=file "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    clang-format --style=file "$f" | cmp -s - "$f" || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "format-check: these files differ from .clang-format (bash scripts/format-check.sh --fix):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "format-check: ${#files[@]} files formatted as .clang-format says"
