#!/usr/bin/env bash
# Fuzzes one loader with libFuzzer under AddressSanitizer and UBSan:
#   scripts/fuzz.sh TARGET [minutes]        (default 10 minutes)
#   scripts/fuzz.sh --list                  the targets
#   scripts/fuzz.sh --build-all             builds every target, fuzzes none
# Builds build-fuzz with clang (installed here when missing: only fuzzing
# needs it), writes the seed corpus, and fuzzes with one worker under the
# limits every harness is held to. Crashes, hangs and oversized allocations
# land in tests/fuzz/regressions/TARGET/, where the tests replay them; the
# growing corpus stays in build-fuzz/fuzz-work/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=$(sed -n 's/^ *"\([a-z0-9_]*\)|.*/\1/p' tests/fuzz/CMakeLists.txt)
if [ "${1:-}" = "--list" ]; then echo "$targets"; exit 0; fi
target=${1:?"usage: scripts/fuzz.sh TARGET [minutes] (--list for the targets, --build-all)"}
minutes=${2:-10}
if [ "$target" != "--build-all" ] && ! grep -qx "$target" <<<"$targets"; then
    echo "fuzz.sh: no target '$target'; one of:" $targets >&2
    exit 2
fi

clang_rt=$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null | head -1 || true)
if ! command -v clang++ >/dev/null || [ -z "$clang_rt" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "fuzz.sh: clang and its fuzzer runtime are missing. Run:" >&2
        echo "    sudo apt-get install -y clang libclang-rt-dev" >&2
        exit 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y clang libclang-rt-dev
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=1
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}
build_target=fuzz_$target
[ "$target" != "--build-all" ] || build_target=fuzz_targets
# Coverage for the fuzzer in every library the harness reaches.
CC=clang CXX=clang++ ./scripts/build.sh build-fuzz -DWC_FUZZ=ON -DWC_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -- "$build_target" FuzzSeeds
[ "$target" != "--build-all" ] || exit 0 # every target built, none fuzzed

corpus=build-fuzz/fuzz-corpus
[ -d "$corpus/$target" ] || build-fuzz/tests-bin/FuzzSeeds "$corpus"
work=build-fuzz/fuzz-work/$target
regressions=tests/fuzz/regressions/$target
mkdir -p "$work" "$regressions"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each target runs in a folder of its own: libFuzzer's -jobs mode writes its
# log as fuzz-0.log into the current folder.
run=build-fuzz/fuzz-run/$target
mkdir -p "$run"
log=$run/fuzz.log
set +e
(cd "$run" && "$OLDPWD/build-fuzz/tests-bin/fuzz_$target" \
    -jobs=1 -workers=1 -rss_limit_mb=2048 -timeout=10 -max_total_time=$((minutes * 60)) \
    -print_final_stats=1 -artifact_prefix="$OLDPWD/$regressions/" \
    "$OLDPWD/$work" "$OLDPWD/$corpus/$target" "$OLDPWD/$regressions")
status=$?
set -e
# With -jobs libFuzzer writes the run's output to fuzz-0.log.
mv -f "$run/fuzz-0.log" "$log" 2>/dev/null || true
grep -E "stat::number_of_executed_units|SUMMARY|ERROR: libFuzzer|artifact_prefix|Test unit written" "$log" || true
echo "fuzz.sh: $target finished with status $status; log in $log"
exit $status
