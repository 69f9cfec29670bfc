#!/usr/bin/env bash
# Measures a cold build the way docs/BUILD-TIMES.md ("Measuring")
# describes: a fresh build folder, ccache off, two jobs, CPU seconds from
# /usr/bin/time and per-file times from ninja's log.
#   scripts/build-profile.sh OUTDIR   (builds OUTDIR/build and OUTDIR/build-asan)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
export CCACHE_DISABLE=1
jobs=${WC_PROFILE_JOBS:-2}
run() { # name, cmake options…, --, targets…
    local name=$1; shift
    local args=() targets=()
    while [ $# -gt 0 ]; do
        if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
        args+=("$1"); shift
    done
    rm -rf "$out/$name"
    cmake -S "$src" -B "$out/$name" -G Ninja "${args[@]}" > "$out/$name.configure.log"
    /usr/bin/time -v -o "$out/$name.time" ${WC_PROFILE_TASKSET:+taskset -c "$WC_PROFILE_TASKSET"} \
        ninja -C "$out/$name" -j "$jobs" "${targets[@]}" > "$out/$name.ninja.log"
    # Per-output times (ms) from ninja's log, worst first.
    awk -F'\t' '!/^#/ { printf "%d\t%s\n", $2 - $1, $4 }' "$out/$name/.ninja_log" | sort -rn > "$out/$name.per-file.tsv"
    awk '/User time|System time|Elapsed/' "$out/$name.time"
}
run build
run build-asan -DWC_SANITIZE=ON -DWC_SANITIZE_OPT=-O0 -DCMAKE_BUILD_TYPE=Debug -- pure_tests
