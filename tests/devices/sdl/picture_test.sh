#!/usr/bin/env bash
# The window as a player sees it beyond its first size, on a private X server: the class and icon
# the menu entry matches, crisp pixels at a whole multiple and between multiples, 60 frames a
# second whether the renderer waits for the retrace or not, and a virtual controller plugged in
# while the window is open playing as the keyboard.
#   picture_test.sh GAME ARTWORK_DIR CHECKER PROBE WINDOW_CLASS GAMEPAD_CHECK
# Exit code 77 (skipped) only when the X server or the X tools are not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"

game=$(realpath "$1")
artwork=$(realpath "$2")
checker=$(realpath "$3")
probe=$(realpath "$4")
window_class="$5"
gamepad_check=$(realpath "$6")

require_tools Xvfb xdotool xwd xprop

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
    [ -s "$work/game.err" ] && { echo "--- the game's error output:"; cat "$work/game.err"; }
    exit 1
}

start_x_server "$work" 2000x1200

export SDL_VIDEODRIVER=x11
export SDL_RENDER_DRIVER=software
export BRINDLEMOOR_ROOT="$artwork"
cd "$work" || fail "cannot enter $work"
# Found by the class the menu entry's StartupWMClass names.
find_window() {
    window=""
    for _ in $(seq 150); do
        kill -0 "$game_pid" 2>/dev/null || return 1
        grep -q 'x11 not available' "$work/game.err" && return 1
        window=$(xdotool search --onlyvisible --class "^${window_class}\$" 2>/dev/null | head -n 1)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    return 1
}
# Starts the game (the command given) and finds its window.
start_game() {
    "$@" >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    if ! find_window && grep -q 'x11 not available' "$work/game.err"; then
        # On a machine where other X servers come and go, the first connection is now and then
        # refused though the server answers; one more start tells that from a game that cannot open.
        echo "the game could not reach the X server (x11 not available); starting it once more"
        kill "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
        "$@" >"$work/game.out" 2>"$work/game.err" &
        game_pid=$!
        find_window
    fi
    if [ -z "$window" ]; then
        xwininfo -root -tree 2>&1 | head -20
        cat "$work/xvfb.err"
        fail "no window of class $window_class appeared within 15 seconds"
    fi
}
start_game "$game"
xprop -id "$window" _NET_WM_ICON | head -n 1 | grep -q 'Icon (64 x 64)' \
    || fail "the window shows no 64 x 64 icon: $(xprop -id "$window" _NET_WM_ICON | head -c 200)"
echo "the window has class $window_class and the craft's 64 x 64 icon"

# The title picture at a whole multiple, then at 1280 x 720 and full HD (between two multiples,
# blown up to the one above and filtered down, with bars left and right), each polled until the
# window has been drawn at its new size.
shown_at() {
    local width=$1 height=$2
    xdotool windowmove "$window" 0 0
    xdotool windowsize "$window" "$width" "$height"
    for _ in $(seq 50); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended at $width x $height"
        if xwd -silent -id "$window" -out "$work/shot.xwd" 2>/dev/null &&
            "$checker" "$work/shot.xwd" "$artwork/BITMAPS/deathstr.bmp" >"$work/check.out" 2>&1; then
            cat "$work/check.out"
            return 0
        fi
        sleep 0.1
    done
    cat "$work/check.out"
    fail "the title picture is not shown crisply at $width x $height"
}
shown_at 1280 960
shown_at 1280 720
shown_at 1920 1080

# Space leaves the title (which waits for it alone); Escape then ends the flight.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" space
sleep 0.3
escape_in "$window"
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 5 seconds of Escape"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" = 0 ] || fail "the game ended with exit code $status after Escape"

# With no renderer named, the one the game picks (on a machine without a graphics driver, the
# software renderer in place of OpenGL on the rasteriser) shows the picture as crisply.
start_game env -u SDL_RENDER_DRIVER "$game"
echo "with the renderer the game picks:"
shown_at 1920 1080
kill "$game_pid" 2>/dev/null
wait "$game_pid" 2>/dev/null
game_pid=""

# The pace with the retrace wait forced off and on: the game's own clock holds 60 either way. The
# count of presents in the time measured is exact to one present at either end: 60 a second
# within 1.5 presents (0.5 a second over 3 s), so that a pacer at 59 or 61 fails. A busy machine
# can lose a present to a stall, never gain one: a count over is a fault at once, a count short is
# measured again, up to five times in all (two cores shared with another build's compiler lose a
# few presents in one measurement in three; a pacer at 59 is short in every one).
pace_exact() {
    SDL_RENDER_VSYNC=$1 "$probe" pace 3 >"$work/pace.out" 2>&1 || { cat "$work/pace.out"; fail "the probe failed"; }
    presents=$(sed -n 's/^\([0-9]*\) presents in \([0-9.]*\) s: .*/\1/p' "$work/pace.out")
    elapsed=$(sed -n 's/^\([0-9]*\) presents in \([0-9.]*\) s: .*/\2/p' "$work/pace.out")
    echo "SDL_RENDER_VSYNC=$1: $(grep -E 'presents|intervals' "$work/pace.out" | tr '\n' ' ')"
    awk -v n="$presents" -v t="$elapsed" 'BEGIN { d = n - 60 * t; exit !(n != "" && d >= -1.5 && d <= 1.5) }'
}
over() { awk -v n="$presents" -v t="$elapsed" 'BEGIN { exit !(n != "" && n - 60 * t > 1.5) }'; }
for vsync in 0 1; do
    held=""
    for _ in 1 2 3 4 5; do
        if pace_exact "$vsync"; then held=yes; break; fi
        over && break
    done
    [ -n "$held" ] ||
        fail "with SDL_RENDER_VSYNC=$vsync the window showed $presents presents in $elapsed s, not 60 a second (within 1.5 presents)"
done
# A virtual controller through the real device (skipped only where SDL cannot make one).
"$gamepad_check" >"$work/gamepad.out" 2>&1
status=$?
cat "$work/gamepad.out"
[ "$status" = 0 ] || [ "$status" = 77 ] || fail "the virtual controller did not play as the keyboard"

echo "PASSED: class and icon, crisp at 1280 x 960, 1280 x 720 and 1920 x 1080 (and so with the renderer the game picks), 60 frames a second with and without the retrace wait, the controller"
