#!/usr/bin/env bash
# The Windows game in its own window, under Wine on a private X server:
#   1. the title picture appears in the window exactly as drawn, Alt+Enter switches to full screen
#      and back, Space starts the flight and Escape ends the game with exit code 0, all of it
#      with no sound device (Wine's sound drivers turned off): one "No sound:" line, no failure;
#   2. closing the window (Alt+F4, the same close request as the close box) asks "Confirm Exit",
#      and Yes ends the game with exit code 0;
#   3. with a bitmap missing, a "Fatal Error!" box names it and the game ends with exit code 1.
#   wine_window_test.sh GAME_EXE ARTWORK_DIR COMPARER
# Needs WINEPREFIX set to a prefix that is already made. Exit code 77 (skipped) only when the X
# server or the input tool is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"
source "$(dirname "$0")/../../support/wine_prefix.sh"

game=$(realpath "$1")
artwork=$(realpath "$2")
comparer=$(realpath "$3")

require_tools Xvfb xdotool xwd
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
game_pid=""

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    stop_x_server
    remove_private_wine_prefix
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    if [ -s "$work/game.err" ]; then
        echo "--- the game's error output:"
        cat "$work/game.err"
    fi
    exit 1
}
private_wine_prefix


# Waits up to 10 seconds for the game to end and checks its exit code.
expect_exit() {
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 10 seconds of $2"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" = "$1" ] || fail "the game ended with exit code $status after $2, not $1"
}

start_game() {
    "$wine" "$game" >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
}

start_x_server "$work"
cd "$work" || fail "cannot enter $work"
unset BRINDLEMOOR_ROOT
# A Wine server still running from earlier programs in this prefix holds a desktop made without
# this X server, and windows cannot be opened on it: wait for it to end on its own first.
wineserver -w
# No sound device at all: the game must play on silently, saying so once.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f >/dev/null 2>&1 ||
    fail "cannot turn off Wine's sound drivers in the prefix"
wineserver -w

# 1. The title picture, pixel for pixel; Space; Escape.
start_game
window=$(find_window Brindlemoor)
[ -n "$window" ] || fail "no window titled Brindlemoor appeared within 15 seconds"
matched=1
for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before showing the title picture"
    if xwd -silent -id "$window" -out "$work/title.xwd" 2>/dev/null &&
        "$comparer" "$work/title.xwd" "$artwork/BITMAPS/deathstr.bmp" 0 >"$work/compare.out" 2>&1; then
        matched=0
        break
    fi
    sleep 0.1
done
cat "$work/compare.out"
[ "$matched" = 0 ] || fail "the window does not show deathstr.bmp"

# Alt+Enter: full screen over the whole 1024 x 768 screen, and back to the 640 x 480 window.
window_size() { xwininfo -id "$window" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
wait_for_size() {
    for _ in $(seq 30); do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" alt+Return
wait_for_size 1024x768 || fail "Alt+Enter did not make the window full screen (it is $(window_size))"
xdotool key --window "$window" alt+Return
wait_for_size 640x480 || fail "the second Alt+Enter did not give back the 640 x 480 window (it is $(window_size))"

xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" space
left_title=1
for _ in $(seq 30); do
    sleep 0.1
    xwd -silent -id "$window" -out "$work/flight.xwd" 2>/dev/null || continue
    "$comparer" "$work/flight.xwd" "$artwork/BITMAPS/deathstr.bmp" 0 >/dev/null 2>&1
    if [ $? = 1 ]; then
        left_title=0
        break
    fi
done
[ "$left_title" = 0 ] || fail "Space did not leave the title picture"
# Escape well before the craft reaches the first wall (a second and a half of flight).
escape_in "$window"
expect_exit 0 Escape
no_sound=$(tr -d '\r' <"$work/game.err" | grep -c '^No sound: ')
[ "$no_sound" = 1 ] || fail "with no sound device the game said \"No sound:\" $no_sound times, not once"
echo "title picture shown pixel for pixel, Alt+Enter went full screen and back, Space started the flight, Escape ended with exit code 0, silently with no sound device"

# 2. The close request while the title picture waits: the question, then Yes (its default button).
start_game
window=$(find_window Brindlemoor)
[ -n "$window" ] || fail "no window titled Brindlemoor appeared within 15 seconds"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" alt+F4
question=$(find_window "Confirm Exit")
[ -n "$question" ] || fail "closing the window did not ask Confirm Exit"
xdotool windowfocus --sync "$question" 2>/dev/null
xdotool key --window "$question" Return
expect_exit 0 "Yes to Confirm Exit"
echo "closing the window asked Confirm Exit; Yes ended with exit code 0"

# 3. A missing bitmap: the program alone in a folder, its artwork elsewhere without drops.bmp.
mkdir -p "$work/alone" "$work/broken"
cp "$game" "$work/alone/"
cp -r "$artwork/BITMAPS" "$artwork/FONTS" "$work/broken/"
rm "$work/broken/BITMAPS/drops.bmp"
game="$work/alone/$(basename "$game")"
BRINDLEMOOR_ROOT="$work/broken" start_game
box=$(find_window "Fatal Error!")
[ -n "$box" ] || fail "no Fatal Error! box appeared for the missing drops.bmp"
# Windows ends the line with a carriage return and a line feed.
tr -d '\r' <"$work/game.err" | grep -qx "Couldn't find file drops.bmp" || fail "stderr does not say Couldn't find file drops.bmp"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key --window "$box" Return
expect_exit 1 "the Fatal Error! box"
echo "a missing drops.bmp gave the Fatal Error! box and exit code 1"
echo "PASSED: the Windows window under Wine"
