#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite; then the suites
# that need no display, GL, sound or network, and the slide editor's road
# through the program's menus, again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz seeds under both, and the suites of our
# threads (the video library's, the render thread's, the texture cache's)
# under ThreadSanitizer. With CI=true a warning in our code fails the build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/fixtures.sh
# The layout first: it takes seconds, and a build would only hide it.
./scripts/check-format.sh

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = true ] && werror=ON
./scripts/build.sh build -DWC_WERROR=$werror

# The sanitizer builds need nothing of the normal suites, so they are built
# while those run, at the lowest priority: many suites wait on timers and
# frames, and the builds take only the processor time the suites leave. Once
# the suites are done the builds get a normal share again (where the user may
# raise a priority): at the lowest one, on a machine busy with other work, they
# would get almost nothing. Their output is shown when they end.
sanitizer_log=build/sanitizer-builds.log
tsan=-fsanitize=thread
# The AddressSanitizer build is clang's, the compiler of scripts/fuzz.sh: the
# fuzz replays compile every harness with it, so a harness or a library it
# reaches that clang cannot build fails here, not at the next fuzzing. (The
# libFuzzer targets themselves, the same harnesses compiled a second time, are
# left to scripts/fuzz.sh: on a two-core machine they cost minutes.) A folder
# that an older test.sh configured for another compiler is made anew.
if [ -f build-asan/CMakeCache.txt ] && ! { grep -q '^CMAKE_CXX_COMPILER:.*clang' build-asan/CMakeCache.txt &&
    grep -q '^WC_FUZZ:BOOL=ON' build-asan/CMakeCache.txt; }; then
    rm -rf build-asan
fi
tsan_suites="ThreadsTest;ClipdeckThreadsTest;FrameSinkTest;RenderThreadGLTest;TextureCacheTest;TextureCacheGLTest;ThreadFindFacesTest"
# (Set before the sanitizer builds: a program they run while building is
# instrumented too.)
# The sanitizer runtime's own record of dynamic thread-local blocks guesses a
# block's size from a header it assumes glibc wrote; where a block happens to
# sit 16 bytes past a page boundary it reads garbage, and the leak checker
# crashes at exit (seen with the video library's thread-locals, depending on
# where the heap lies). Without that record the blocks are still scanned, as
# heap blocks reached from each thread's own table.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
setsid bash -c '
    set -euo pipefail
    # The whole group at the lowest priority; every build below inherits it,
    # and a renice of the group after the suites reaches them all.
    renice -n 19 -p $$ >/dev/null
    tsan=$1
    # (The normal build judges the warnings.)
    # Beside the pure suites it builds two window suites: the road from
    # "Create transition" through the Add layer menu, in a fresh home, and the
    # walk through a reopened transition of many layers that once crashed.
    # The drawn content comes from the normal build: the generators are for the
    # normal suites to check, and built and run again under the sanitizers
    # they only cost minutes of the two cores.
    # At -O0: a quarter less processor time to build than at -O1, and its
    # suites run barely slower (every memory access is checked at either level).
    env CC=clang CXX=clang++ ./scripts/build.sh build-asan -DWC_SANITIZE=ON -DWC_FUZZ=ON -DWC_SANITIZE_OPT=-O0 \
        -DWC_WERROR=OFF -DCMAKE_BUILD_TYPE=Debug "-DWC_SANITIZE_GUI_TESTS=TransitionEditorRoadTest;ReopenedTransitionWalkTest" \
        "-DWC_CONTENT_FROM=$PWD/build/bin" -- pure_tests wctests_app_gui fuzz_replay
    # ThreadSanitizer: its own build folder, only the suites it runs and what
    # they link (the video library; the render and texture libraries).
    # Its suites need none of the drawn content, so no generator should run
    # here; should one come in through a dependency, its Qt thread pools (and
    # the tools it starts) are not what this build checks.
    # At -O1, which compiles faster than -O2; the sanitizer checks every
    # memory access at either level.
    env TSAN_OPTIONS=report_bugs=0:die_after_fork=0 ./scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS=$tsan \
        -DCMAKE_CXX_FLAGS=$tsan -DCMAKE_EXE_LINKER_FLAGS=$tsan -DCMAKE_SHARED_LINKER_FLAGS=$tsan \
        -DWC_WERROR=OFF "-DWC_ONLY_TESTS=$2" \
        -- Clipdeck wctests_platform_core wctests_videolib wctests_engine_render wctests_engine_textures_gui wctests_wizards_gui MienlabStub
' sanitizer-builds "$tsan" "$tsan_suites" >"$sanitizer_log" 2>&1 &
sanitizer_builds=$!
# The suites that passed only at their second run (below) are named last,
# however the script ends.
retried=()
name_retried() {
    [ ${#retried[@]} -eq 0 ] || printf 'test.sh: PASSED ONLY AT ITS SECOND RUN: %s\n' "${retried[@]}" >&2
}
# They stop with this script, however it ends (a failed suite, Ctrl-C); before
# setsid has made their group, the process itself is stopped.
trap 'kill -- -"$sanitizer_builds" 2>/dev/null || kill "$sanitizer_builds" 2>/dev/null || true; name_retried' EXIT

# Every suite runs once. Only a suite that shows real windows on the virtual
# display (label xvfb) that fails is run a second time: on a heavily loaded
# machine one has failed now and then without a cause found yet; a real fault
# fails both times, and both runs are printed. A failed suite of any other
# label (pure, thread, GL) is never run again, so it fails the run, with
# CI=true or without.
# Two more suites than cores: many wait on frames, timers and sound played in
# real time, and the extra ones fill that time.
suites_status=0
(cd build && ctest --output-on-failure -j $((jobs + 2)) --timeout 300) || suites_status=$?
if [ "$suites_status" -ne 0 ]; then
    failed=$(sed 's/^[0-9]*://' build/Testing/Temporary/LastTestsFailed.log 2>/dev/null || true)
    xvfb_suites=$(cd build && ctest -N -L '^xvfb$' -FA '.*' | sed -n 's/^ *Test *#[0-9]*: //p')
    again=()
    others=()
    for suite in $failed; do
        if grep -qxF "$suite" <<<"$xvfb_suites"; then again+=("$suite"); else others+=("$suite"); fi
    done
    if [ ${#others[@]} -gt 0 ] || [ ${#again[@]} -eq 0 ]; then
        echo "test.sh: failed (not run again): ${others[*]:-see ctest above}" >&2
        exit "$suites_status"
    fi
    echo "test.sh: window suites failed, run once more: ${again[*]}" >&2
    (cd build && ctest --output-on-failure -j $((jobs + 2)) --timeout 300 -R "^($(IFS='|'; echo "${again[*]}"))\$")
    retried=("${again[@]}")
fi
renice -n 0 -g "$sanitizer_builds" >/dev/null 2>&1 || true
builds_status=0
wait "$sanitizer_builds" || builds_status=$?
trap name_retried EXIT
cat "$sanitizer_log"
[ "$builds_status" -eq 0 ] || exit "$builds_status"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" -L pure --timeout 600)
# The editor's road and the walk under the sanitizers, on the software GL
# driver, with the content the normal build laid out.
(cd build-asan && WC_TEST_PROGRAM_DIR="$PWD/../build/bin" ctest --output-on-failure -R '^(TransitionEditorRoadTest|ReopenedTransitionWalkTest)$' --timeout 900)

# Fuzz replay: every seed and every input that once crashed a loader, under
# the sanitizers (seconds; real fuzzing is scripts/fuzz.sh).
(cd build-asan && ctest --output-on-failure -j "$jobs" -L fuzz --timeout 600)

# Our threads once under ThreadSanitizer: the video library's playback,
# delivery and caller threads, the render thread against the user interface
# (on the software GL driver) and the texture cache's load thread.
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:suppressions=$PWD/../scripts/tsan.supp ctest --output-on-failure -R "^(${tsan_suites//;/|})\$" --timeout 600)
