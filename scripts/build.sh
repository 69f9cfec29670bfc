#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh DIR [cmake options…] [-- ninja targets…]
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths under the checkout reach ccache relative to it, and the build folder is
# left out of the hash, so a second clone in another folder (as on CI) hits
# the cache of the first. The precompiled headers need the sloppiness: a .gch
# is newer than the sources that include it.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The inode cache remembers the hash of each unchanged file (the precompiled
# headers are 100-200 MB), so it is hashed once a build, not once a unit.
# Three build folders and every branch's worktree share one cache: 5 GB
# evicts the sanitizer build's objects before the next run reaches them.
export CCACHE_INODECACHE=true CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
dir=$1; shift
cmake_args=(); targets=()
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
    cmake_args+=("$1"); shift
done
# Configured again when the options differ from those the folder was made
# with (a folder kept from an earlier run keeps its cache otherwise).
args_file="$dir/.wc-cmake-args"
wanted=$(printf '%s\n' "${cmake_args[@]+"${cmake_args[@]}"}")
if [ ! -f "$dir/build.ninja" ] || { [ ${#cmake_args[@]} -gt 0 ] && [ "$wanted" != "$(cat "$args_file" 2>/dev/null)" ]; }; then
    cmake -S . -B "$dir" -G Ninja "${cmake_args[@]+"${cmake_args[@]}"}"
    printf '%s' "$wanted" > "$args_file"
fi
cmake --build "$dir" -- "${targets[@]}"
