#!/usr/bin/env bash
# The libraries (values, data, report, spreadsheet, service, libcore) and the tests that
# open no window, built in Debug with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and run there (on PostgreSQL too, where its server is installed).
#   scripts/sanitizer-tests.sh [CTEST ARGS...]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LANTING_ASAN_BUILD:-$root/build-asan}"
gen=()
command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug -DLANTING_SANITIZERS=ON \
    -DLANTING_LIBRARIES_ONLY=ON -DLANTING_WARNINGS_AS_ERRORS="${LANTING_WARNINGS_AS_ERRORS:-OFF}" \
    >/dev/null
cmake --build "$build" --parallel "$(nproc)"
# Leaks are reported too; Qt's own one-time allocations are not ours to mend.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --timeout 600 "$@"
