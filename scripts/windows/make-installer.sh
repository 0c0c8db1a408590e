#!/usr/bin/env bash
# The Windows setup and the portable ZIP, made on Debian from a fresh clone:
#   scripts/windows/make-installer.sh
# leaves build-windows/lanting-<version>-win64-setup.exe and lanting-<version>-win64.zip.
# Steps: the packages it needs; the SDK (scripts/windows/sdk.sh, built once into a cache
# outside the clone); this machine's icon tool; the cross build of the program and
# libcore.dll; the install and the deployment of every DLL and plugin (deploy.sh); the
# dependency check; makensis; the ZIP.
#   --configure-only   stop after the cross build is configured (wine-tests.sh uses it)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/build-windows"
. "$root/scripts/deps.sh"
lanting_ensure_packages
lanting_ensure_packages "${LANTING_WINDOWS_PACKAGES[@]}"

version="$(sed -n 's/^project(lanting VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
sdk="$("$root/scripts/windows/sdk.sh" | tail -n 1)"
host_cmake="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
jobs="$(nproc)"

# The icons are drawn, and the pinyin table is made, by tools that run here, so they are
# built for this machine.
if [ ! -f "$out/host/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$out/host" --parallel "$jobs" --target lanting_icons lanting_pinyin_table

if [ ! -f "$out/build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$out/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_PREFIX_PATH="$sdk" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
        -DCMAKE_BUILD_TYPE=Release -DLANTING_BUILD_BENCHMARKS=OFF \
        -DLANTING_HOST_TOOLS_DIR="$out/host/bin" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows/wine-run.sh;$sdk;$out/build"
fi
# CI sets LANTING_WARNINGS_AS_ERRORS=ON: a warning fails the Windows build too.
cmake -S "$root" -B "$out/build" -DCMAKE_PREFIX_PATH="$sdk" \
    -DLANTING_WARNINGS_AS_ERRORS="${LANTING_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
[ "${1:-}" = --configure-only ] && exit 0
cmake --build "$out/build" --parallel "$jobs" --target lanting core

# The program's folder: what the install puts in bin/, then every DLL and plugin.
stage="$out/stage"
rm -rf "$stage"
cmake --install "$out/build" --prefix "$stage" --strip >/dev/null
app="$stage/bin"
"$root/scripts/windows/deploy.sh" "$sdk" "$app"
# The debug sections stay beside the build, for crash reports; the setup goes without.
"$root/scripts/windows/deploy.sh" --strip "$app" "$out/debug"
"$root/scripts/windows/deploy.sh" --check "$app"

# The setup installs exactly these files, and its uninstaller removes exactly these.
files="$out/files.nsh"
unfiles="$out/unfiles.nsh"
: >"$files"
: >"$unfiles"
(cd "$app" && find . -type d | sort) | while IFS= read -r dir; do
    rel="${dir#./}"
    [ "$dir" = . ] && rel=""
    winrel="${rel//\//\\}"
    echo "SetOutPath \"\$INSTDIR${winrel:+\\$winrel}\"" >>"$files"
    find "$app/$rel" -maxdepth 1 -type f | sort | while IFS= read -r file; do
        echo "File \"$file\"" >>"$files"
        name="${file#"$app"/}"
        echo "Delete \"\$INSTDIR\\${name//\//\\}\"" >>"$unfiles"
    done
done
(cd "$app" && find . -mindepth 1 -type d | sort -r) | while IFS= read -r dir; do
    rel="${dir#./}"
    echo "RMDir \"\$INSTDIR\\${rel//\//\\}\"" >>"$unfiles"
done

setup="$out/lanting-$version-win64-setup.exe"
makensis -V2 -DVERSION="$version" -DFILES="$files" -DUNFILES="$unfiles" -DOUTFILE="$setup" \
    -DICON="$out/build/icons/lanting.ico" "$root/packaging/windows/lanting.nsi"

# The portable copy: the same folder, without an uninstaller, so it keeps its database
# beside the program.
zip="$out/lanting-$version-win64.zip"
portable="$out/portable/lanting-$version-win64"
rm -rf "$out/portable" "$zip"
mkdir -p "$(dirname "$portable")"
cp -a "$app" "$portable"
(cd "$out/portable" && cmake -E tar cf "$zip" --format=zip "lanting-$version-win64")

ls -l "$setup" "$zip"
