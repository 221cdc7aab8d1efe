#!/usr/bin/env bash
# Keys held when the window loses the focus are let go, every one of them: hold Left and left Shift
# in flight, give the focus to another window, let both go there and come back. The game must have
# seen each come up once when the focus went (the recording holds the key-ups the game was given,
# and the craft stops turning); and the recording must replay exactly. (SDL lets go of the keys itself when the focus goes; the
# host's own release, which the Win32 window relies on, must then not give the game a second key-up.)
#   focus_test.sh DEMO_PROGRAM REPLAY_TOOL ARTWORK_DIR
# A DEMO_PROGRAM ending in .exe is the Windows build's, run under Wine (WINEPREFIX set to a prefix
# that is already made).
# Exit code 77 (skipped) only when the X server or the tools that drive it are not installed.
set -u
source "$(dirname "$0")/../support/x_server.sh"
source "$(dirname "$0")/../support/wine_prefix.sh"

demo=$(realpath "$1")
replay=$(realpath "$2")
artwork=$(realpath "$3")

require_tools Xvfb xdotool xmessage
runner=()
case "$demo" in
    *.exe) runner=("$(command -v wine64 || command -v wine)") || { echo "FAILED: wine is not installed"; exit 1; } ;;
esac

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
other_pid=""

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
    stop_x_server
    remove_private_wine_prefix
    rm -rf "$work"
}
trap cleanup EXIT
[ ${#runner[@]} = 0 ] || private_wine_prefix

start_x_server "$work"
export SDL_VIDEODRIVER=x11
export SDL_RENDER_DRIVER=software
export BRINDLEMOOR_ROOT="$artwork"
cd "$work" || fail "cannot enter $work"

"${runner[@]}" "$demo" record focus.demo --trace focus.trace >"$work/record.out" 2>"$work/record.err" &
game_pid=$!
window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
    # (The trace has its name once the play ends: until then it grows under a temporary name.)
    [ -n "$window" ] && cat focus.trace .brindlemoor-*.tmp 2>/dev/null | grep -q '^screen title$' && break
    sleep 0.1
done
[ -n "$window" ] || fail "the game's window did not appear"
# The other window is there before the flight starts, so that the focus moves at once.
xmessage -geometry 200x100+700+600 "elsewhere" 2>"$work/xmessage.err" &
other_pid=$!
other=""
for _ in $(seq 50); do
    other=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n 1)
    [ -n "$other" ] && break
    sleep 0.1
done
[ -n "$other" ] || fail "the other window did not appear"
xdotool windowfocus --sync "$window"
xdotool key --window "$window" space
sleep 0.1
xdotool keydown --window "$window" Left
sleep 0.05
xdotool keydown --window "$window" Shift_L
sleep 0.1
# The other window takes the focus, and both keys are let go there.
xdotool windowfocus --sync "$other"
xdotool keyup Shift_L
xdotool keyup Left
sleep 0.2
# The other window goes, and the focus comes back to the game.
kill "$other_pid" 2>/dev/null
wait "$other_pid" 2>/dev/null
other_pid=""
xdotool windowfocus --sync "$window"
# (A click on the picture gives Wine's window the focus back; the game does nothing with it.)
xdotool mousemove --window "$window" 320 240 click 1 2>/dev/null
# Escape ends the flight; should the craft have reached a wall on a slow machine, Space first
# leaves the retry picture.
for _ in 1 2 3; do
    xdotool windowfocus --sync "$window" 2>/dev/null
    escape_in "$window"
    for _ in $(seq 20); do
        kill -0 "$game_pid" 2>/dev/null || break 2
        sleep 0.1
    done
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --window "$window" space 2>/dev/null
    sleep 0.2
done
kill -0 "$game_pid" 2>/dev/null && fail "Escape did not end the game"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with exit code $status"

for key in left lshift; do
    grep -qx "down $key" focus.demo || fail "$key was not recorded going down"
    ups=$(grep -cx "up $key" focus.demo)
    [ "$ups" -ge 1 ] || fail "the game never saw $key come up when the focus went"
    [ "$ups" -eq 1 ] || fail "the game saw $key come up $ups times for one press"
done
# From the focus going to the end the craft flew straight: its last iterations have the same
# heading (with Left still held it would still be turning). Not where it reached a wall meanwhile.
if ! grep -q '^screen retry' focus.trace; then
    heading() { tail -n "$1" focus.trace | head -n 1 | grep -o 'heading [^ ]* [^ ]*'; }
    [ "$(heading 1)" = "$(heading 6)" ] || fail "the craft kept turning after the focus went: $(heading 6) then $(heading 1)"
fi
"$replay" --trace focus.demo >replayed.trace 2>"$work/replay.err" || fail "the replay tool failed"
cmp -s focus.trace replayed.trace || fail "the recording does not replay exactly"
echo "PASSED: Left and left Shift were let go when the focus went, and the recording replays exactly"
