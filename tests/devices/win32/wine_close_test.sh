#!/usr/bin/env bash
# The Windows window's way out while a picture waits: a recording in the Windows demo program, F12
# on the title picture (a PNG in the Pictures folder, its path printed, the title saying where for a
# while), the flight into a wall, and the close request on the retry picture answered Yes. The game
# must end with exit code 0 through the same end as every other way out: the demo finished with its
# outcome line, which the replay tool confirms.
#   wine_close_test.sh DEMO_EXE REPLAY_TOOL ARTWORK_DIR
# Needs WINEPREFIX set to a prefix that is already made. Exit code 77 (skipped) only when the X
# server or the input tool is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"
source "$(dirname "$0")/../../support/wine_prefix.sh"

demo=$(realpath "$1")
replay=$(realpath "$2")
artwork=$(realpath "$3")

require_tools Xvfb xdotool xprop
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
spy_pid=""

stop_spy() {
    [ -n "$spy_pid" ] || return 0
    kill "$spy_pid" 2>/dev/null
    wait "$spy_pid" 2>/dev/null
    spy_pid=""
}
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    stop_spy
    stop_x_server
    remove_private_wine_prefix
    rm -rf "$work"
}
trap cleanup EXIT
private_wine_prefix


start_x_server "$work"
export BRINDLEMOOR_ROOT="$artwork"
cd "$work" || fail "cannot enter $work"

"$wine" "$demo" record closed.demo --trace closed.trace >"$work/record.out" 2>"$work/record.err" &
game_pid=$!
window=$(find_window Brindlemoor)
[ -n "$window" ] || fail "no window titled Brindlemoor appeared"
pictures="$WINEPREFIX/drive_c/users/$(whoami)/Pictures/Brindlemoor"
rm -rf "$pictures"
# Every title the window is given from here on, as the X server tells of each change: the notice
# stays two seconds of the game's clock, which a look now and then could miss on a busy machine.
xprop -spy -id "$window" _NET_WM_NAME >"$work/titles" 2>"$work/xprop.err" &
spy_pid=$!
for _ in $(seq 100); do
    [ -s "$work/titles" ] && break
    sleep 0.1
done
[ -s "$work/titles" ] || fail "cannot watch the window's title"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" F12
# The path is printed as the picture is saved, the notice shown straight after.
saved=""
for _ in $(seq 300); do
    saved=$(tr -d '\r' <"$work/record.out" | grep -m 1 'Pictures\\Brindlemoor\\brindlemoor-0001.png$')
    [ -n "$saved" ] && break
    sleep 0.1
done
[ -n "$saved" ] || fail "the screenshot's path was not printed: $(cat "$work/record.out")"
[ "$(head -c 8 "$pictures/brindlemoor-0001.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "F12 left no PNG in $pictures"
# xprop shows the title in double quotes, a backslash in it doubled.
notice="Brindlemoor - Screenshot saved to $saved"
quoted="_NET_WM_NAME(UTF8_STRING) = \"${notice//\\/\\\\}\""
# The notice came, and went again (the title back to the game's name alone).
said_and_went() {
    said=$quoted awk '$0 == ENVIRON["said"] { seen = 1 }
        seen && $0 == "_NET_WM_NAME(UTF8_STRING) = \"Brindlemoor\"" { went = 1 } END { exit !went }' "$work/titles"
}
for _ in $(seq 150); do
    said_and_went && break
    sleep 0.1
done
stop_spy
grep -qxF "$quoted" "$work/titles" ||
    fail "the window's title did not say \"$notice\": $(sed 's/^_NET_WM_NAME(UTF8_STRING) = //' "$work/titles" | tr '\n' ' ')"
said_and_went || fail "the notice stayed in the window's title: $(tail -n 1 "$work/titles")"
xdotool key --window "$window" space
# Straight on, the craft reaches the wall ahead in about a second and a half.
# (The trace has its name once the play ends: until then it grows under a temporary name beside it.)
for _ in $(seq 100); do
    cat closed.trace .brindlemoor-*.tmp 2>/dev/null | grep -q '^screen retry' && break
    sleep 0.1
done
cat closed.trace .brindlemoor-*.tmp 2>/dev/null | grep -q '^screen retry' || fail "the retry picture did not come"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" alt+F4
question=$(find_window "Confirm Exit")
[ -n "$question" ] || fail "closing the window did not ask Confirm Exit"
xdotool windowfocus --sync "$question" 2>/dev/null
xdotool key --window "$question" Return
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "Yes to Confirm Exit did not end the game"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with exit code $status"
tail -n 1 closed.demo | grep -q '^# final tick ' || fail "the demo was not finished: $(tail -n 1 closed.demo)"
grep -qx 'close' closed.demo || fail "the close was not recorded"
"$replay" closed.demo >/dev/null 2>"$work/replay.err" || fail "the replay tool did not accept the demo"
grep -qx 'demo: same outcome as recorded' "$work/replay.err" || fail "the replay does not end as recorded"
echo "PASSED: F12 saved a PNG in the Pictures folder; closing the Windows window on a waiting picture ends the game through the one way out"
