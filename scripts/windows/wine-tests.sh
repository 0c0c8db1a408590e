#!/usr/bin/env bash
# The Windows build's tests under Wine: every test program cross-built (warnings are
# errors when LANTING_WARNINGS_AS_ERRORS=ON), then run by CTest through Wine
# (wine-run.sh, the build's CMAKE_CROSSCOMPILING_EMULATOR) in a throwaway prefix,
# headless (QT_QPA_PLATFORM=offscreen; Wine itself still wants an X display for the
# hidden windows every Qt program makes, so a virtual one is started). The PostgreSQL
# tests reach a throwaway server of this machine over TCP on 127.0.0.1. Arguments go to
# ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-windows/build"
"$root/scripts/windows/make-installer.sh" --configure-only
cmake --build "$build" --parallel "$(nproc)"
# A fresh prefix for every run; its server ends with the run.
rm -rf "$build/wine" "$build/wine.lock"
trap 'WINEPREFIX="$build/wine" wineserver -k >/dev/null 2>&1 || true' EXIT
export QT_QPA_PLATFORM=offscreen
# The operators' Windows is a Chinese one: Wine takes its locale (dates, the shell's
# words) from the Unix one, made here for this run when the machine has none.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    mkdir -p "$build/locale"
    [[ -d "$build/locale/zh_CN.UTF-8" ]] || localedef -i zh_CN -f UTF-8 "$build/locale/zh_CN.UTF-8"
    export LOCPATH="$build/locale"
fi
cd "$build"
# Five minutes a test program (tst_pages, the longest, takes about two on a busy machine):
# a program that does not end after its last test (see ci.sh) costs no more than that.
env LC_ALL=zh_CN.UTF-8 xvfb-run -a -s "-screen 0 1366x768x24" ctest --output-on-failure --timeout 300 "$@"
