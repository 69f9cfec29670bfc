#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh DIR [cmake options…] [-- ninja targets…]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
cmake_args=(); targets=()
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
    cmake_args+=("$1"); shift
done
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "${cmake_args[@]}"
fi
cmake --build "$dir" -- "${targets[@]}"
