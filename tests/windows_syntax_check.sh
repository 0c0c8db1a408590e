#!/usr/bin/env bash
# The service library stays Windows-clean: libcore.cpp compiled by the MinGW cross
# compiler as the Windows build compiles it (the posix threads variant), every warning an
# error (syntax only: there is no Windows libcurl to link). A quick check; the full
# Windows build is scripts/windows. Exit 77 (skipped) without the cross compiler or the
# curl headers.
#   windows_syntax_check.sh SOURCE_DIR
set -eu
source_dir="$1"
cxx=x86_64-w64-mingw32-g++-posix
command -v "$cxx" >/dev/null || { echo "SKIP: $cxx is not installed" >&2; exit 77; }
curl=""
for dir in /usr/include/curl /usr/include/*/curl; do
    [ -f "$dir/curl.h" ] && curl="$dir" && break
done
[ -n "$curl" ] || { echo "SKIP: the curl headers are not installed" >&2; exit 77; }
# Only the curl headers join the include path, not the host's other system headers.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ln -s "$curl" "$work/curl"
"$cxx" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$work" -I"$source_dir/libcore" \
    -DLIBCORE_BUILDING -DWIN32_LEAN_AND_MEAN -DNOMINMAX -DLANTING_VERSION='"2.0"' \
    "$source_dir/libcore/libcore.cpp"
echo "libcore.cpp compiles for Windows"
