#!/usr/bin/env bash
# The window's sound, the whole game's golden script played in the real window on a private X
# server; two halves, each a test of its own:
#   device: SDL's disk audio driver writes what the device was given. It must be the replay tool's
#           mix of the same keys, frame for frame (silence where the device's queue ran dry aside).
#   none:   no sound device at all, and a sound library that finds no sound card: the game says so
#           in one line of its own and plays on.
#   sound_window_test.sh device|none DEMO REPLAY ARTWORK_DIR COMPARE SCRIPT SHORT_SCRIPT
# Exit code 77 (skipped) only when the X server is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"

half=$1
demo=$(realpath "$2")
replay=$(realpath "$3")
artwork=$(realpath "$4")
compare=$(realpath "$5")
script=$(realpath "$6")
short_script=$(realpath "$7")

require_tools Xvfb xdotool

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    [ -s "$work/play.err" ] && { echo "--- the window's stderr:"; cat "$work/play.err"; }
    exit 1
}

start_x_server "$work"
export SDL_VIDEODRIVER=x11
export SDL_RENDER_DRIVER=software
export BRINDLEMOOR_ROOT="$artwork"
mkdir -p "$work/window" "$work/replay"

case "$half" in
device)
    # The disk driver takes a buffer every millisecond, far faster than it plays: its queue runs dry
    # rather than growing, so that nothing is left out to keep up and every frame the game gave
    # reaches the file.
    (cd "$work/window" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw" SDL_DISKAUDIODELAY=1 \
        timeout 120 "$demo" play "$script" >"$work/play.out" 2>"$work/play.err") || fail "the window's play failed"
    [ -s "$work/device.raw" ] || fail "the disk audio driver wrote nothing"
    (cd "$work/replay" && "$replay" --root "$artwork" --audio "$work/replay.wav" "$script" >/dev/null) ||
        fail "the replay tool failed"
    "$compare" "$work/device.raw" "$work/replay.wav" || fail "the window's sound is not the replay's"
    ;;
none)
    # No sound device at all: one line on stderr, and the game plays on.
    (cd "$work/window" && SDL_AUDIODRIVER=none timeout 120 "$demo" play "$script" >"$work/play.out" 2>"$work/play.err") ||
        fail "the window's play without a sound device failed"
    [ "$(grep -c '^No sound: ' "$work/play.err")" = 1 ] || fail "no sound device did not say so in one line"
    # ALSA with no sound card (an empty configuration has none): the game's one line, and none of the
    # library's own.
    (cd "$work/window" && SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=/dev/null timeout 120 "$demo" play "$short_script" \
        >"$work/play.out" 2>"$work/play.err") || fail "the window's play without a sound card failed"
    [ "$(grep -c '^No sound: ' "$work/play.err")" = 1 ] || fail "no sound card did not say so in one line"
    ! grep -q '^ALSA lib' "$work/play.err" || fail "the sound library's own lines reached the terminal"
    ;;
*) echo "usage: sound_window_test.sh device|none DEMO REPLAY ARTWORK_DIR COMPARE SCRIPT SHORT_SCRIPT" >&2; exit 2 ;;
esac
echo "PASSED"
