#!/usr/bin/env bash
# clang-tidy with the committed .clang-tidy over values/, pinyin/, data/, report/,
# spreadsheet/, forms/, app/, libcore/ and tools/ (or the folders given), reading the
# compile commands of build/ (./test makes them).
#   scripts/clang-tidy.sh [FOLDER...]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LANTING_BUILD:-$root/build}"
command -v clang-tidy >/dev/null || { echo "clang-tidy is not installed" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: run ./test first" >&2; exit 1; }
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(values pinyin data report spreadsheet forms app libcore tools)
cd "$root"
files=$(for f in "${folders[@]}"; do git ls-files "$f/*.cpp" 2>/dev/null || find "$f" -name '*.cpp'; done)
# shellcheck disable=SC2086
printf '%s\n' $files | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet
echo "clang-tidy: $(wc -w <<<"$files") files clean"
