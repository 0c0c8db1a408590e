#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: CTest's emulator for the Windows
# tests, and the way to start the cross-built program by hand.
#   wine-run.sh SDK BUILD_DIR PROGRAM [ARGS...]
# The Wine prefix is a throwaway one of the build's (BUILD_DIR/wine, or WINEPREFIX when
# set), made at its first use; the program finds Qt, the libraries and MinGW's runtime
# through WINEPATH, and libcore.dll in BUILD_DIR/bin.
set -euo pipefail
sdk="$1"
build="$2"
shift 2
triplet=x86_64-w64-mingw32

export WINEPREFIX="${WINEPREFIX:-$build/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko download prompt and no menu entries for the throwaway prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
export WINEARCH=win64
# Wine keeps the Unix side's QT_* variables from Windows programs (they would mislead a
# Windows Qt); a WINEQT_* variable reaches them as QT_*.
for var in $(compgen -e | grep '^QT_' || true); do
    export "WINE$var=${!var}"
done

gcc_dir="$(dirname "$("$triplet-gcc-posix" -print-libgcc-file-name)")"
winpath=""
for dir in "$build/bin" "$sdk/bin" "$sdk/lib" "$gcc_dir" "/usr/$triplet/lib"; do
    winpath+="${winpath:+;}Z:${dir//\//\\}"
done
export WINEPATH="$winpath"

# One process makes the prefix; the others wait for it.
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot --init >/dev/null 2>&1 || true
        wineserver --wait || true
    fi
) 9>"$WINEPREFIX.lock"

# A test program's own report does not reach a Unix pipe through Wine: unless the
# arguments choose an output, it writes to a file that is shown once the program ends,
# so CTest's log holds it, passed or failed.
program="$(basename "${1:-}")"
if [[ "$program" == tst_*.exe ]] && ! printf '%s\n' "$@" | grep -qx -- '-o'; then
    report="$(mktemp --suffix=.txt)"
    trap 'rm -f "$report"' EXIT
    status=0
    wine "$@" -o "$report,txt" || status=$?
    cat "$report" 2>/dev/null || true
    exit "$status"
fi
exec wine "$@"
