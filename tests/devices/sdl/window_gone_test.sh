#!/usr/bin/env bash
# A window taken away from under a waiting picture (another client destroys it, as the X server
# does to every window when the session ends) is let go of as the game closes it, without an
# error: the X server's word that the window is no longer there, read as SDL closes its
# connections, must not end the program with exit code 1.
#   window_gone_test.sh WINDOW_PROBE
# Exit code 77 (skipped) only when the X server or the X tools are not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"

probe=$(realpath "$1")
require_tools Xvfb xdotool xwininfo

work=$(mktemp -d)
xvfb_pid=""
probe_pid=""
cleanup() {
    [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT

start_x_server "$work"
export SDL_VIDEODRIVER=x11
export SDL_RENDER_DRIVER=software

"$probe" gone 30 >"$work/probe.out" 2>"$work/probe.err" &
probe_pid=$!
window=""
for _ in $(seq 150); do
    kill -0 "$probe_pid" 2>/dev/null || fail "the probe ended before opening its window"
    window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && grep -qx shown "$work/probe.out" && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled Brindlemoor appeared"
# The focus goes elsewhere first, as it does before a session ends: a window destroyed while it has
# the focus is another matter (SDL lets go of its touch grab on it in play).
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
xdotool windowfocus --sync "$root" 2>/dev/null
sleep 0.3
# xdotool's windowclose destroys the window, without asking its program.
xdotool windowclose "$window" || fail "the window could not be destroyed"
for _ in $(seq 300); do
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$probe_pid" 2>/dev/null && fail "the probe did not end within 30 seconds of its window going"
wait "$probe_pid"
status=$?
probe_pid=""
grep -qx "the window went away" "$work/probe.out" || fail "the probe did not see its window go: $(cat "$work/probe.out")"
grep -q "X Error" "$work/probe.err" && fail "an X error was reported as the window was let go of"
[ "$status" = 0 ] || fail "the window taken away ended the program with exit code $status"
echo "PASSED: a window destroyed under a waiting picture is let go of without an error (exit code 0)"
