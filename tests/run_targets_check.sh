#!/usr/bin/env bash
# ./run builds only what the program needs: the targets it names (scripts/deps.sh) pull
# in the program, libcore and their libraries, and no test, benchmark or fuzz replay.
# It says what it does and shows the build's progress on one line, not the build's output.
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
grep -q 'lanting_build_quietly "$root" "${LANTING_RUN_TARGETS\[@\]}"' "$source_dir/run" ||
    fail "./run does not build LANTING_RUN_TARGETS"
plan=$(ninja -C "$build" -t commands "${LANTING_RUN_TARGETS[@]}")
for needed in 'bin/lanting ' 'libcore\.so' 'forms_main\.dir' 'report\.dir'; do
    grep -q -- "$needed" <<<"$plan" || fail "./run would not build $needed"
done
if grep -E -- '/(tests|bench)/|tst_|bench_|fuzz_' <<<"$plan" | head -3 | grep -q .; then
    fail "./run would build more than the program: $(grep -E -- '/(tests|bench)/|tst_|bench_|fuzz_' <<<"$plan" | head -3)"
fi
echo "./run builds $(grep -c . <<<"$plan") steps of $(ninja -C "$build" -t commands | grep -c .)"

# ./run says what it does and shows the build's progress on one line, not the build's
# output; a failed build shows the end of its log.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
lanting_build() {
    local i
    for i in $(seq 1 200); do echo "[$i/200] Building CXX object forms/f$i.cpp.o"; done
    [ "${FAKE_BUILD_FAILS:-0}" -eq 0 ] || { echo "forms/f7.cpp:1: error: 示例"; return 3; }
}
out="$(lanting_build_quietly "$work" 2>&1)" || fail "a build that worked failed: $out"
[ "$(grep -c . <<<"$out")" -le 7 ] || fail "./run printed the build's output: $out"
grep -q '正在编译（首次约 2–20 分钟）' <<<"$out" || fail "the first build is not announced: $out"
grep -q '100%' <<<"$out" || fail "no progress shown: $out"
grep -q 'Building CXX object forms/f200' "$work/build/build.log" || fail "the log lacks the build's output"
set +e
out="$(FAKE_BUILD_FAILS=1 lanting_build_quietly "$work" 2>&1)"
status=$?
set -e
[ "$status" -eq 3 ] || fail "a failed build returned $status"
grep -q '编译失败' <<<"$out" && grep -q 'error: 示例' <<<"$out" ||
    fail "a failed build does not show why: $out"
echo "./run's build output: $(grep -c . <<<"$out") lines for a failed build of 200 steps"
