#!/usr/bin/env bash
# Runs a command on a virtual X display of its own:
#     xvfb-test-run.sh WIDTHxHEIGHTxDEPTH command [arguments...]
# The X server picks a free display itself and says which (-displayfd), so
# window suites started at the same moment never race for one, as they do
# with a display number chosen before the server starts. The server ends with
# the command; the command's exit status is this script's.
set -uo pipefail
screen=$1
shift
dir=$(mktemp -d)
mkfifo "$dir/display"
# Opened for reading and writing, the pipe opens at once and stays open.
exec 3<>"$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset >"$dir/server.log" 2>&1 &
server=$!
stop_server() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap stop_server EXIT
if ! read -r -t 120 number <&3; then
    echo "xvfb-test-run.sh: the X server did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
fi
exec 3<&-
DISPLAY=":$number" "$@"
