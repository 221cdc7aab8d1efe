#!/usr/bin/env bash
# The unpacked Windows package works wherever a player puts it: in a folder named with characters
# from several scripts (C:\users\Łukasz 張 Ωμέγα\Games\Brindlemoor) and in one whose path is longer
# than 260 characters. In each, under Wine:
#   1. tools\brindlemoor-replay.exe finds the artwork from its own folder and plays a script kept
#      there (its name in the same scripts) with the trace the Linux tool gives, dumping a frame
#      under a name in those scripts;
#   2. brindlemoor.exe finds its artwork from its own folder: the title picture appears, Space
#      starts the flight and Escape ends the game with exit code 0 (skipped, saying so, without an
#      X server or xdotool).
#   wine_paths.sh UNPACKED_FOLDER SCRIPT
# Needs WINEPREFIX set to a prefix that is already made.
set -u
source "$(dirname "$0")/../../support/x_server.sh"
source "$(dirname "$0")/../../support/wine_prefix.sh"

package=$(realpath "$1")
script=$(realpath "$2")
expected_trace="${script%.script}.trace"
[ -f "$script" ] && [ -f "$expected_trace" ] || { echo "FAILED: no script $2 with its .trace beside it"; exit 1; }
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] || { echo "FAILED: WINEPREFIX names no Wine prefix"; exit 1; }

work=$(mktemp -d)
unset BRINDLEMOOR_ROOT
xvfb_pid=""
game_pid=""
places=()
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    stop_x_server
    for place in "${places[@]}"; do rm -rf "$place"; done
    remove_private_wine_prefix
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
private_wine_prefix

many_scripts="Łukasz 張 Ωμέγα"
users="$WINEPREFIX/drive_c/users"
# Windows keeps no current folder deeper than 260 characters, and a script word holds no blank:
# the deep folder's names have none, and the tool is started from elsewhere to dump into it.
deep="$users/${many_scripts// /-}-deep"
while [ ${#deep} -lt $((${#WINEPREFIX} + 300)) ]; do deep="$deep/$(printf 'd%.0s' $(seq 40))"; done
places=("$users/$many_scripts" "$users/${many_scripts// /-}-deep")
folders=("$users/$many_scripts/Games/Brindlemoor" "$deep/Brindlemoor")

windows_path() { echo "C:\\${1#"$WINEPREFIX/drive_c/"}" | tr / '\\'; }

have_x=1
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null 2>&1 || have_x=0; done
if [ "$have_x" = 1 ]; then
    start_x_server "$work"
    wineserver -w
fi

for folder in "${folders[@]}"; do
    where=$(windows_path "$folder")
    echo "== $where (${#where} characters)"
    mkdir -p "$folder"
    cp -r "$package/." "$folder/"
    cp "$script" "$folder/$many_scripts.script"

    # 1. The replay tool, started by its full path from an empty folder.
    mkdir -p "$folder/run"
    run="$folder/run"
    frame="${many_scripts// /-}.bmp"
    dump_as="../$frame"
    if [ ${#where} -gt 200 ]; then
        run="$work"
        dump_as="$where\\$frame"
    fi
    (cd "$run" && "$wine" "$folder/tools/brindlemoor-replay.exe" --trace "$where\\$many_scripts.script" \
        >"$work/trace" 2>"$work/errors")
    status=$?
    [ "$status" = 0 ] || fail "the replay tool in $where ended with $status: $(tr -d '\r' <"$work/errors" | head -n 3)"
    cmp -s "$work/trace" "$expected_trace" || fail "the replay tool in $where gave another trace than $(basename "$expected_trace")"
    # The sounds are found and read from there as the pictures are.
    if grep -q "^Couldn't load sound" "$work/errors"; then
        fail "the replay tool in $where lost its sounds: $(tr -d '\r' <"$work/errors" | grep -m 1 "^Couldn't load sound")"
    fi
    (cd "$run" && printf 'tick 2\ndump %s\n' "$dump_as" >"$folder/dump.script" &&
        "$wine" "$folder/tools/brindlemoor-replay.exe" "$where\\dump.script" >/dev/null 2>"$work/errors")
    [ -s "$folder/$frame" ] || fail "no frame dumped as $where\\$frame: $(tr -d '\r' <"$work/errors" | head -n 3)"
    echo "the replay tool found its artwork, read $many_scripts.script with the expected trace and dumped $frame"

    # 2. The game in its window.
    if [ "$have_x" = 0 ]; then
        echo "SKIPPED: the game's window in $where: Xvfb or xdotool is not installed"
        continue
    fi
    (cd "$work" && exec "$wine" "$folder/brindlemoor.exe" >"$work/game.out" 2>"$work/game.err") &
    game_pid=$!
    window=$(find_window Brindlemoor)
    [ -n "$window" ] || fail "the game in $where showed no window: $(tr -d '\r' <"$work/game.err" | head -n 3)"
    space_then_escape "$window" "the game in $where"
    echo "the game found its artwork, started on Space and ended with exit code 0 on Escape"
done
echo "PASSED: the package works from a folder named in several scripts and from one deeper than 260 characters"
