#!/usr/bin/env bash
# The libFuzzer programs (templates, expressions, vCards, the .xlsx and CSV readers) built
# with clang into
# build-fuzz/, every library they test instrumented, then run on their corpus.
#   scripts/fuzz.sh              a fixed number of runs from a fixed seed (CI): the same
#                                inputs every time, so a run fails only for a real fault
#   scripts/fuzz.sh SECONDS      each target for that long, from a random seed, new
#                                inputs kept in build-fuzz/corpus-TARGET
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LANTING_FUZZ_BUILD:-$root/build-fuzz}"
command -v clang++ >/dev/null || { echo "clang is not installed" >&2; exit 1; }
gen=()
command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DLANTING_FUZZ=ON -DLANTING_LIBRARIES_ONLY=ON \
    -DLANTING_BUILD_BENCHMARKS=OFF >/dev/null
targets=(template expression vcard xlsx csv)
# Runs per target in CI, each about 30 s on a 2-core machine.
declare -A runs=([template]=100000 [expression]=10000 [vcard]=1000000 [xlsx]=300000 [csv]=400000)
cmake --build "$build" --parallel "$(nproc)" $(printf -- '--target fuzz_%s ' "${targets[@]}")
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0"
for t in "${targets[@]}"; do
    corpus="$build/corpus-$t"
    mkdir -p "$corpus"
    if [ $# -gt 0 ]; then
        "$build/bin/fuzz_$t" -max_total_time="$1" "$corpus" "$root/tests/fuzz/corpus/$t"
    else
        # Inputs found go to a folder of the run's own: each CI run starts from the
        # committed corpus alone, and the source tree is never written.
        rm -rf "$corpus"
        mkdir -p "$corpus"
        "$build/bin/fuzz_$t" -runs="${LANTING_FUZZ_RUNS:-${runs[$t]}}" -seed=1 \
            "$corpus" "$root/tests/fuzz/corpus/$t" > "$build/fuzz-$t.log" 2>&1 ||
            { tail -30 "$build/fuzz-$t.log"; exit 1; }
        tail -1 "$build/fuzz-$t.log"
    fi
done
