#!/usr/bin/env bash
# The Windows game's picture under Wine, on a desktop with a window manager (openbox), as a
# player sees it on two screens:
#   1920 x 1080: the window opens at 1280 x 960, the largest whole multiple of 640 x 480 that fits,
#     every game pixel an exact 2 x 2 block; Alt+Enter fills the screen with the picture crisply in
#     a 1440 x 1080 box (blown up three times by nearest neighbour, then filtered down, blending
#     only at the seams);
#     Alt+Enter gives the 1280 x 960 window back; the maximise box goes full screen too, and
#     Alt+Enter after it gives back the window's own 1280 x 960, not a maximised one;
#   1280 x 960: the window opens at 640 x 480 (twice that and the frame would not fit), and full
#     screen is exact 2 x 2 blocks;
#   3840 x 2160 at 200 %: the window opens at 2560 x 1920, exact 4 x 4 blocks, and the close box's
#     question is drawn at the monitor's scale (half as large again as at 100 % at least).
#   wine_picture_test.sh GAME_EXE ARTWORK_DIR CHECKER
# Needs WINEPREFIX set to a prefix that is already made. Exit code 77 (skipped) only when the X
# server or the X tools are not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"
source "$(dirname "$0")/../../support/wine_prefix.sh"

game=$(realpath "$1")
artwork=$(realpath "$2")
checker=$(realpath "$3")
require_tools Xvfb openbox xdotool xwd xwininfo wmctrl
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
openbox_pid=""
game_pid=""
unset BRINDLEMOOR_ROOT
stop_desktop() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    game_pid=""
    wineserver -k 2>/dev/null
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
    openbox_pid=""
    stop_x_server
    xvfb_pid=""
}
# The display scale Wine gives its programs (96 dots per inch is 100 %).
set_scale() { "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
trap 'stop_desktop; remove_private_wine_prefix; rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    [ -s "$work/game.err" ] && { echo "--- the game's error output:"; cat "$work/game.err"; }
    exit 1
}
private_wine_prefix

# A desktop of this size with the game's window on it: sets window.
start_desktop() {
    # A Wine server still running holds a desktop made without this X server.
    wineserver -w
    start_x_server "$work" "$1"
    openbox >/dev/null 2>&1 &
    openbox_pid=$!
    # Openbox managing the screen before the window opens: a window mapped before it is there is
    # never given the focus (Wine takes it only from the window manager), and its keys go nowhere.
    for _ in $(seq 300); do
        wmctrl -m >/dev/null 2>&1 && break
        sleep 0.1
    done
    wmctrl -m >/dev/null 2>&1 || fail "openbox did not start on the $1 desktop"
    "$wine" "$game" >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    window=""
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window titled Brindlemoor appeared on the $1 desktop"
}

window_size() { xwininfo -id "$window" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# Up to 15 s: on a machine busy with other tests Wine can take seconds to resize and repaint.
wait_for_size() {
    for _ in $(seq 150); do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# The title picture in the window, crisp at the window's size (polled until it is drawn there).
expect_crisp() {
    for _ in $(seq 50); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended during $1"
        if xwd -silent -id "$window" -out "$work/shot.xwd" 2>/dev/null &&
            "$checker" "$work/shot.xwd" "$artwork/BITMAPS/deathstr.bmp" >"$work/check.out" 2>&1; then
            echo "$1: $(tr '\n' ' ' <"$work/check.out")"
            return 0
        fi
        sleep 0.1
    done
    cat "$work/check.out"
    fail "the title picture is not shown crisply: $1"
}
# Wine's window made the active one through openbox, as a player's click does (Wine takes the
# keyboard only from the window manager: a window given the X focus by hand, or before openbox gave
# it, passes its keys to whichever window Wine last had in front).
activate() {
    xdotool windowactivate --sync "$1" 2>/dev/null || echo "(openbox did not make the window $1 the active one)"
}
alt_enter() {
    activate "$window"
    xdotool key --window "$window" alt+Return
}
# Alt+Enter, then up to 15 s for the window manager to give the window the size (once: a second
# press would switch back a game that had switched, its window not yet there).
alt_enter_to() {
    alt_enter
    wait_for_size "$1"
}
# Closes the window: the question's width in question_width, then Yes ends the game with 0.
close_with_yes() {
    activate "$window"
    xdotool key --window "$window" alt+F4 2>/dev/null
    local question=""
    for _ in $(seq 100); do
        question=$(xdotool search --onlyvisible --name '^Confirm Exit$' 2>/dev/null | head -n 1)
        [ -n "$question" ] && break
        sleep 0.1
    done
    [ -n "$question" ] || fail "closing the window asked no question"
    question_width=$(xwininfo -id "$question" | awk '/Width:/ {print $2}')
    activate "$question"
    xdotool key --window "$question" Return 2>/dev/null
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    # A game still waiting on its question fails the test here, not at ctest's time limit.
    kill -0 "$game_pid" 2>/dev/null && fail "Yes to the question did not end the game within 10 s"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" = 0 ] || fail "Yes to the question ended the game with $status"
}

start_desktop 1920x1080
wait_for_size 1280x960 || fail "on a 1920 x 1080 desktop the window opened at $(window_size), not 1280 x 960"
expect_crisp "the window as it opens on 1920 x 1080"
alt_enter_to 1920x1080 || fail "Alt+Enter did not fill the 1920 x 1080 screen (the window is $(window_size))"
expect_crisp "full screen at 1920 x 1080"
alt_enter_to 1280x960 || fail "the second Alt+Enter gave a $(window_size) window, not 1280 x 960"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
wait_for_size 1920x1080 || fail "the maximise box did not go full screen (the window is $(window_size))"
alt_enter_to 1280x960 || fail "Alt+Enter after the maximise box gave a $(window_size) window, not its own 1280 x 960"
close_with_yes
width_at_100=$question_width
stop_desktop

start_desktop 1280x960
wait_for_size 640x480 || fail "on a 1280 x 960 desktop the window opened at $(window_size), not 640 x 480"
alt_enter_to 1280x960 || fail "Alt+Enter did not fill the 1280 x 960 screen (the window is $(window_size))"
expect_crisp "full screen at 1280 x 960"
stop_desktop

wineserver -w
set_scale 192
start_desktop 3840x2160
wait_for_size 2560x1920 || fail "on a 3840 x 2160 desktop at 200 % the window opened at $(window_size), not 2560 x 1920"
expect_crisp "the window as it opens on 3840 x 2160 at 200 %"
close_with_yes
[ "$question_width" -ge $((width_at_100 * 3 / 2)) ] ||
    fail "at 200 % the question is $question_width pixels wide, at 100 % $width_at_100: not drawn at the monitor's scale"
echo "the question is $question_width pixels wide at 200 %, $width_at_100 at 100 %"
stop_desktop
set_scale 96
echo "PASSED: the window opens at the largest whole multiple that fits, crisp in the window and full screen, and keeps its own size"
