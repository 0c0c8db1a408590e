#!/usr/bin/env bash
# Every C++ file formatted by the committed .clang-format (includes sorted within their
# blocks); exits non-zero and names the files otherwise. Fix with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
else
    files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
echo "format: $(wc -w <<<"$files") files checked"
