#!/usr/bin/env bash
# The game in a real window on a private X server: the title picture must appear in the window
# exactly as drawn, Space must start the flight, Escape must end the game with exit code 0. The
# game runs under a file-size limit of 4 KiB: F12 on the title cannot save its screenshot, says so
# and leaves no file, and the game plays on.
#   window_test.sh GAME ARTWORK_DIR COMPARER
# Exit code 77 (skipped) only when the X server or the input tool is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"

game=$(realpath "$1")
artwork=$(realpath "$2")
comparer=$(realpath "$3")

require_tools Xvfb xdotool xwd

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
    if [ -s "$work/game.err" ]; then
        echo "--- the game's error output:"
        cat "$work/game.err"
    fi
    exit 1
}

start_x_server "$work"

# The software renderer on the plain X11 driver: the same pixels on every machine.
export SDL_VIDEODRIVER=x11
export SDL_RENDER_DRIVER=software
export BRINDLEMOOR_ROOT="$artwork"
export XDG_PICTURES_DIR="$work/pictures"
cd "$work" || fail "cannot enter $work"
(ulimit -f 4 && exec "$game") >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

window=""
for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before opening its window"
    window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled Brindlemoor appeared within 15 seconds (a fatal-error box, perhaps)"

# The title picture: poll until it is drawn, then it must match the bitmap pixel for pixel.
matched=1
for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before showing the title picture"
    if xwd -silent -id "$window" -out "$work/title.xwd" 2>/dev/null &&
        "$comparer" "$work/title.xwd" "$artwork/BITMAPS/deathstr.bmp" >"$work/compare.out" 2>&1; then
        matched=0
        break
    fi
    sleep 0.1
done
cat "$work/compare.out"
[ "$matched" = 0 ] || fail "the window does not show deathstr.bmp"
# F12: the picture is larger than the limit.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" F12
shot="$work/pictures/Brindlemoor/brindlemoor-0001.png"
for _ in $(seq 50); do
    grep -q '^Screenshot not saved: ' "$work/game.err" && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended on F12 under a file-size limit"
    sleep 0.1
done
grep -qx "Screenshot not saved: cannot write $shot (File too large)" "$work/game.err" ||
    fail "F12 past the file-size limit did not say why the screenshot was not saved"
[ -z "$(ls -A "$work/pictures/Brindlemoor")" ] || fail "a failed screenshot left $(ls "$work/pictures/Brindlemoor") behind"

# Space leaves the title for the flight, which draws something else into the window.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" space
left_title=1
for _ in $(seq 30); do
    sleep 0.1
    xwd -silent -id "$window" -out "$work/flight.xwd" 2>/dev/null || continue
    "$comparer" "$work/flight.xwd" "$artwork/BITMAPS/deathstr.bmp" >/dev/null 2>&1
    if [ $? = 1 ]; then
        left_title=0
        break
    fi
done
[ "$left_title" = 0 ] || fail "Space did not leave the title picture"

# Escape ends the game well before the craft reaches the first wall.
escape_in "$window"
for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game did not end within 5 seconds of Escape"
fi
wait "$game_pid"
status=$?
game_pid=""
[ "$status" = 0 ] || fail "the game ended with exit code $status after Escape, not 0"
echo "PASSED: title picture shown, F12 past a file-size limit told and left nothing, Space started the flight, Escape ended the game with exit code 0"
