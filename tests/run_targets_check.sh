#!/usr/bin/env bash
# ./run builds only what the program needs: the targets it names (scripts/deps.sh) pull
# in the program, libcore and their libraries, and no test, benchmark or fuzz replay.
#   run_targets_check.sh SOURCE_DIR BUILD_DIR
# Exit 77 (skipped) where the build does not use Ninja, whose plan it reads.
set -eu
source_dir="$1"
build="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$build/build.ninja" ] && command -v ninja >/dev/null ||
    { echo "SKIP: the build does not use Ninja" >&2; exit 77; }
# shellcheck source=../scripts/deps.sh
. "$source_dir/scripts/deps.sh"
grep -q 'lanting_build "$root" "${LANTING_RUN_TARGETS\[@\]}"' "$source_dir/run" ||
    fail "./run does not build LANTING_RUN_TARGETS"
plan=$(ninja -C "$build" -t commands "${LANTING_RUN_TARGETS[@]}")
for needed in 'bin/lanting ' 'libcore\.so' 'forms_main\.dir' 'report\.dir'; do
    grep -q -- "$needed" <<<"$plan" || fail "./run would not build $needed"
done
if grep -E -- '/(tests|bench)/|tst_|bench_|fuzz_' <<<"$plan" | head -3 | grep -q .; then
    fail "./run would build more than the program: $(grep -E -- '/(tests|bench)/|tst_|bench_|fuzz_' <<<"$plan" | head -3)"
fi
echo "./run builds $(grep -c . <<<"$plan") steps of $(ninja -C "$build" -t commands | grep -c .)"
