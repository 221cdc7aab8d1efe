#!/usr/bin/env bash
# With no display at all (no DISPLAY, no Wayland) the game must not fly unseen: it ends at once
# with "Cannot open the window: no display" and exit code 1. A driver asked for by name still
# runs without a display: with SDL_VIDEODRIVER=offscreen the game is still flying after 2 s. A
# recording that never started leaves no demo and no trace behind (a demo of nothing would later
# pass as "the same outcome").
#   no_display_test.sh GAME ARTWORK_DIR DEMO_PROGRAM
set -u

game=$(realpath "$1")
demo=$(realpath "$3")
export BRINDLEMOOR_ROOT=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_VIDEO_DRIVER
export XDG_RUNTIME_DIR="$work"

timeout 20 "$game" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" != 1 ]; then
    echo "FAILED: with no display the game ended with exit code $status, not 1"
    cat "$work/err"
    exit 1
fi
if ! grep -qx "Cannot open the window: no display" "$work/err"; then
    echo "FAILED: with no display the game did not say so; its error output:"
    cat "$work/err"
    exit 1
fi

SDL_VIDEODRIVER=offscreen timeout 2 "$game" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" != 124 ]; then
    echo "FAILED: with SDL_VIDEODRIVER=offscreen the game ended with exit code $status instead of flying on"
    cat "$work/err"
    exit 1
fi
timeout 20 "$demo" record unseen.demo --trace unseen.trace >"$work/out" 2>"$work/err"
status=$?
if [ "$status" != 1 ] || [ -e unseen.demo ] || [ -e unseen.trace ]; then
    echo "FAILED: a recording with no display: exit code $status (not 1), files left: $(ls unseen.* 2>/dev/null)"
    cat "$work/err"
    exit 1
fi
if ! grep -qx "demo: nothing recorded (the play never started), so no demo was written" "$work/err"; then
    echo "FAILED: a recording with no display did not say that nothing was recorded:"
    cat "$work/err"
    exit 1
fi
echo "PASSED: no display ends the game with the reason and exit code 1 (and a recording leaves no file); an offscreen driver asked for runs"
