#!/usr/bin/env bash
# What windeployqt does on Windows, done here: beside lanting.exe, every DLL and plugin
# it needs, found by following the import tables to the bottom.
#
#   deploy.sh SDK DIR    copy Qt's plugins and Chinese texts from SDK into DIR, then
#                        every DLL that a program or library in DIR imports (from SDK/bin
#                        and MinGW's runtime), until nothing is missing
#   deploy.sh --check DIR
#                        list every DLL that a file in DIR imports and that is neither in
#                        DIR nor one of Windows' own; exit 1 when there is one
#   deploy.sh --strip DIR DEBUG
#                        strip the debug sections of every program, DLL and plugin in DIR,
#                        keeping each one's in DEBUG (the same path, .debug added) for
#                        reading a crash report, linked from the stripped file
set -euo pipefail

triplet=x86_64-w64-mingw32
objdump="$triplet-objdump"

# The Qt plugins the program loads: the window system (and the headless ones the tests
# and a remote session use), the Windows style, both SQL drivers, the image formats, and
# Schannel for HTTPS. (The program's images are PNG, drawn at build time.) (Qt Print Support talks to Windows' printers itself.)
PLUGINS=(
    platforms/qwindows.dll platforms/qoffscreen.dll platforms/qminimal.dll
    styles/qwindowsvistastyle.dll
    sqldrivers/qsqlite.dll sqldrivers/qsqlpsql.dll
    imageformats/qico.dll imageformats/qjpeg.dll imageformats/qgif.dll
    tls/qschannelbackend.dll
)

# Windows' own DLLs (always on the PC, never shipped); the api-ms-win-* and ext-ms-win-*
# sets are Windows' too.
SYSTEM_DLLS=" advapi32 authz bcrypt cfgmgr32 comctl32 comdlg32 crypt32 d2d1 d3d11 d3d12 d3d9
 dnsapi dwmapi dwrite dxgi gdi32 gdiplus hid imm32 iphlpapi kernel32 mpr msimg32 msvcrt
 ncrypt netapi32 normaliz ntdll ole32 oleacc oleaut32 opengl32 powrprof psapi rpcrt4 secur32
 setupapi shcore shell32 shlwapi ucrtbase user32 userenv uxtheme version winhttp wininet
 winmm winspool.drv wldap32 ws2_32 wsock32 wtsapi32"
SYSTEM_DLLS=" $(echo $SYSTEM_DLLS) "  # one space between names, and around them

imports_of() {
    "$objdump" -p "$1" 2>/dev/null | sed -n 's/^[[:space:]]*DLL Name: //p'
}

is_system() {
    local name
    name="$(printf '%s' "$1" | tr '[:upper:]' '[:lower:]')"
    case "$name" in api-ms-win-* | ext-ms-win-*) return 0 ;; esac
    case "$SYSTEM_DLLS" in *" ${name%.dll} "* | *" $name "*) return 0 ;; esac
    return 1
}

# Every DLL imported by a PE file under DIR that is not there and not Windows' own.
missing_in() {
    local dir="$1" file dll
    declare -A seen=()
    while IFS= read -r -d '' file; do
        while IFS= read -r dll; do
            [ -n "$dll" ] || continue
            [ -n "${seen[$dll]:-}" ] && continue
            seen[$dll]=1
            is_system "$dll" && continue
            [ -n "$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
            printf '%s\n' "$dll"
        done < <(imports_of "$file")
    done < <(find "$dir" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
}

runtime_dirs() {
    local gcc
    gcc="$(dirname "$("$triplet-gcc-posix" -print-libgcc-file-name)")"
    # qrencode installs its DLL beside its import library, in lib/.
    printf '%s\n' "$1/bin" "$1/lib" "$gcc" "/usr/$triplet/lib"
}

deploy() {
    local sdk="$1" dir="$2" plugin
    for plugin in "${PLUGINS[@]}"; do
        mkdir -p "$dir/$(dirname "$plugin")"
        cp "$sdk/plugins/$plugin" "$dir/$plugin"
    done
    mkdir -p "$dir/translations"
    cp "$sdk"/translations/*_zh_CN.qm "$dir/translations/"
    local dll from found round=0
    while :; do
        local added=0
        while IFS= read -r dll; do
            found=""
            while IFS= read -r from; do
                found="$(find "$from" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)"
                [ -n "$found" ] && break
            done < <(runtime_dirs "$sdk")
            if [ -z "$found" ]; then
                echo "deploy: $dll is needed but found neither in the SDK nor in MinGW's runtime" >&2
                return 1
            fi
            cp "$found" "$dir/"
            added=1
        done < <(missing_in "$dir")
        [ "$added" = 1 ] || break
        round=$((round + 1))
        [ "$round" -lt 20 ] || { echo "deploy: the imports do not settle" >&2; return 1; }
    done
}

# MinGW's and the SDK's DLLs carry their DWARF sections (libstdc++ alone 20 MB): the
# setup needs none of it.
strip_all() {
    local dir="$1" debug="$2" file rel
    rm -rf "$debug" && mkdir -p "$debug"
    while IFS= read -r -d '' file; do
        "$triplet-objdump" -h "$file" 2>/dev/null | grep -q ' \.debug_' || continue
        rel="${file#"$dir"/}"
        mkdir -p "$debug/$(dirname "$rel")"
        "$triplet-objcopy" --only-keep-debug "$file" "$debug/$rel.debug"
        "$triplet-strip" --strip-debug "$file"
        (cd "$debug/$(dirname "$rel")" && "$triplet-objcopy" --add-gnu-debuglink="$(basename "$rel").debug" "$file")
    done < <(find "$dir" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
}

case "${1:-}" in
--strip)
    strip_all "$2" "$3"
    ;;
--check)
    dir="$2"
    missing="$(missing_in "$dir")"
    if [ -n "$missing" ]; then
        echo "DLLs needed but missing from $dir:" >&2
        printf '  %s\n' $missing >&2
        exit 1
    fi
    echo "every imported DLL is in $dir or one of Windows' own"
    ;;
*)
    deploy "$1" "$2"
    ;;
esac
