#!/usr/bin/env bash
# Runs the normal test suites (ctest of the build folder) twice in a row while
# stress-ng keeps every core busy with two workers each, as a loaded developer
# machine or CI runner would: a test that waits a guessed time instead of for what it checks fails
# here. Arguments go to ctest (default: -j<number of cores>), e.g.
#     scripts/stress-test.sh -j3
#     scripts/stress-test.sh -R 'Screenshot'
# WC_TEST_PATIENCE (a factor, see tests/support/Waiting.h) is left as it is:
# the suites' own bounds must hold under this load.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/fixtures.sh
./scripts/build.sh build

cores=$(nproc)
ctest_args=("$@")
[ ${#ctest_args[@]} -gt 0 ] || ctest_args=(-j "$cores")

# stress-ng in its own process group, so that it and its workers end with
# this script however it ends (a failed run, Ctrl-C, a kill).
setsid stress-ng --cpu $((2 * cores)) --quiet >/dev/null 2>&1 &
stress=$!
stop_stress() {
    kill -- -"$stress" 2>/dev/null || kill "$stress" 2>/dev/null || true
    wait "$stress" 2>/dev/null || true
}
trap stop_stress EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

for run in 1 2; do
    echo "stress-test.sh: run $run of 2, $cores cores kept busy by $((2 * cores)) stress-ng workers"
    (cd build && ctest --output-on-failure --timeout 300 "${ctest_args[@]}")
done
echo "stress-test.sh: both runs passed"
