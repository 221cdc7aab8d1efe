#!/usr/bin/env bash
# The package's demo program under Wine plays demos in its window with the outcome recorded and
# writes with --trace exactly the trace the Linux replay tool prints for them, byte for byte.
#   wine_demo_test.sh DEMO_EXE LINUX_REPLAY DEMO...
# Needs WINEPREFIX set to a prefix that is already made. Exit code 77 (skipped) only when the X
# server is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"
source "$(dirname "$0")/../../support/wine_prefix.sh"

demo_program=$(realpath "$1")
linux_replay=$(realpath "$2")
shift 2
require_tools Xvfb xdotool
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
trap 'stop_x_server; remove_private_wine_prefix; rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
private_wine_prefix
unset BRINDLEMOOR_ROOT
wineserver -w
start_x_server "$work"

for demo in "$@"; do
    demo=$(realpath "$demo")
    name=$(basename "$demo" .demo)
    "$linux_replay" --trace "$demo" >"$work/$name.linux" 2>/dev/null
    (cd "$work" && timeout 120 "$wine" "$demo_program" play "$demo" --trace "$name.windows" >"$name.out" 2>"$name.err")
    status=$?
    [ "$status" = 0 ] || fail "brindlemoor-demo play $name.demo ended with $status: $(tr -d '\r' <"$work/$name.err" | head -n 3)"
    tr -d '\r' <"$work/$name.err" | grep -qx "demo: same outcome as recorded" || fail "$name.demo: $(tr -d '\r' <"$work/$name.err")"
    cmp -s "$work/$name.linux" "$work/$name.windows" ||
        fail "$name.demo: the window's trace is not the Linux replay tool's: $(cmp "$work/$name.linux" "$work/$name.windows" 2>&1)"
    echo "$name.demo: played in the window with the recorded outcome and the Linux tool's trace ($(wc -l <"$work/$name.windows") lines)"
done
echo "PASSED: the demo program under Wine"
