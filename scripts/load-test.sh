#!/usr/bin/env bash
# The suite on a busy machine: ./test's CTest run while two other CPU-bound processes
# take the cores, as on a shared CI runner. Run ./test once first (it builds).
#   scripts/load-test.sh [CTEST ARGS...]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
[ -f "$root/build/CTestTestfile.cmake" ] || { echo "no build/: run ./test first" >&2; exit 1; }
hogs=()
for _ in 1 2; do
    sha256sum /dev/zero >/dev/null 2>&1 &
    hogs+=($!)
done
trap 'kill "${hogs[@]}" 2>/dev/null || true' EXIT
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 "$@"
