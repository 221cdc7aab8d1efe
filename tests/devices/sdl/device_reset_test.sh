#!/usr/bin/env bash
# The window keeps what it needs to show its frame again: after the graphics device is reset
# under a picture that waits for Space (no new frame comes), the window shows the same picture,
# pixel for pixel, converted again from the kept frame.
#   device_reset_test.sh WINDOW_PROBE COMPARER
# Exit code 77 (skipped) only when the X server or xwd is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"

probe=$(realpath "$1")
comparer=$(realpath "$2")
require_tools Xvfb xdotool xwd

work=$(mktemp -d)
xvfb_pid=""
probe_pid=""
cleanup() {
    [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    [ -s "$work/probe.err" ] && cat "$work/probe.err"
    exit 1
}

start_x_server "$work"
export SDL_VIDEODRIVER=x11
export SDL_RENDER_DRIVER=software

"$probe" reset 20 "$work/frame.bmp" >"$work/probe.out" 2>"$work/probe.err" &
probe_pid=$!
window=""
for _ in $(seq 150); do
    kill -0 "$probe_pid" 2>/dev/null || fail "the probe ended before opening its window"
    window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && [ -s "$work/frame.bmp" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled Brindlemoor appeared"
# The reset is handled at the probe's first wait; give it a moment, then the picture must be there.
sleep 0.5
matched=1
for _ in $(seq 30); do
    if xwd -silent -id "$window" -out "$work/window.xwd" 2>/dev/null &&
        "$comparer" "$work/window.xwd" "$work/frame.bmp" >"$work/compare.out" 2>&1; then
        matched=0
        break
    fi
    sleep 0.1
done
cat "$work/compare.out"
[ "$matched" = 0 ] || fail "after the device reset the window does not show the frame"
echo "PASSED: after a device reset the window shows the same frame, pixel for pixel"
