#!/usr/bin/env bash
# The window's sound as a player hears it, in the real window on a private X server; two halves,
# each a test of its own:
#   device: the game recorded as a demo, with SDL's disk audio driver at its own pace (its default
#           delay) writing what the device played. The player goes on from the title picture and
#           from a retry picture 0.2 s after each appears, cutting their stings short; the device's
#           sound must never step by more than the replay tool's mix of the same demo does (no click).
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
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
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
mkdir -p "$work/window" "$work/trace"
cd "$work/window" || fail "cannot enter $work/window"

# wait_for_line LINE: the window has written LINE to its trace (screens are written at once; the
# trace grows under a temporary name in a folder of its own until the play ends).
wait_for_line() {
    for _ in $(seq 150); do
        cat "$work/trace"/* "$work/trace"/.brindlemoor-*.tmp 2>/dev/null | grep -qx "$1" && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before '$1'"
        sleep 0.1
    done
    fail "no '$1' in the trace within 15 seconds"
}

case "$half" in
device)
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw" BRINDLEMOOR_SOUND_STATS=1 \
        "$demo" record play.demo --trace "$work/trace/trace" >"$work/play.out" 2>"$work/play.err" &
    game_pid=$!
    wait_for_line 'screen title'
    window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no window titled Brindlemoor"
    xdotool windowfocus --sync "$window" 2>/dev/null
    sleep 0.2
    xdotool key --window "$window" space
    # The volume down a tenth: told in the title, kept in the player's settings.
    sleep 0.2
    xdotool key --window "$window" F7
    for _ in $(seq 20); do xdotool getwindowname "$window" | grep -qx 'Brindlemoor - Volume 90%' && break; sleep 0.1; done
    xdotool getwindowname "$window" | grep -qx 'Brindlemoor - Volume 90%' ||
        fail "F7's change is not in the title: '$(xdotool getwindowname "$window")'"
    wait_for_line 'screen retry'
    sleep 0.2
    xdotool key --window "$window" space
    sleep 1
    escape_in "$window"
    for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on Escape"
    wait "$game_pid" || fail "the game's exit code was not 0"
    game_pid=""
    grep -qx 'volume 90' "$XDG_CONFIG_HOME/brindlemoor/settings" || fail "F7's volume was not kept in the settings"
    grep '^sound: ' "$work/play.err"
    grep -q '^sound: .* 2 stings cut short' "$work/play.err" || fail "the stings were not both cut short"
    [ -s "$work/device.raw" ] || fail "the disk audio driver wrote nothing"
    "$replay" --root "$artwork" --audio "$work/replay.wav" play.demo >/dev/null 2>&1 || fail "the replay tool failed"
    "$compare" "$work/device.raw" "$work/replay.wav" || fail "the window's sound steps further than the replay's mix"
    ;;
none)
    # No sound device at all: one line on stderr, "No sound" in the window's title, and the game
    # plays on.
    (cd "$work/window" && SDL_AUDIODRIVER=none timeout 120 "$demo" play "$script" >"$work/play.out" 2>"$work/play.err") &
    game_pid=$!
    titled=""
    for _ in $(seq 50); do
        xdotool search --name '^Brindlemoor - No sound$' >/dev/null 2>&1 && { titled=yes; break; }
        sleep 0.1
    done
    wait "$game_pid" || fail "the window's play without a sound device failed"
    game_pid=""
    [ -n "$titled" ] || fail "no sound device was not told in the window's title"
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
