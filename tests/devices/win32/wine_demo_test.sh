#!/usr/bin/env bash
# The package's demo program under Wine:
#   1. it plays demos in its window with the outcome recorded and writes with --trace exactly the
#      trace the Linux replay tool prints for them, byte for byte;
#   2. started from a console (a command prompt's stand-in, PROMPT_EXE, which waits for it) to
#      record, and stopped there by Ctrl+C in flight, it finishes the demo, which plays to the same
#      outcome, says so on that console, the line whole, and ends with exit code 130 (skipped,
#      saying so, without script(1)).
#   wine_demo_test.sh DEMO_EXE LINUX_REPLAY PROMPT_EXE DEMO...
# Needs WINEPREFIX set to a prefix that is already made. Exit code 77 (skipped) only when the X
# server is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"
source "$(dirname "$0")/../../support/wine_prefix.sh"

demo_program=$(realpath "$1")
linux_replay=$(realpath "$2")
prompt=$(realpath "$3")
shift 3
require_tools Xvfb xdotool
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    exec 5>&- 2>/dev/null
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    stop_x_server
    remove_private_wine_prefix
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
private_wine_prefix
unset BRINDLEMOOR_ROOT
wineserver -w
start_x_server "$work"

for demo in "$@"; do
    demo=$(realpath "$demo")
    name=$(basename "$demo" .demo)
    "$linux_replay" --trace "$demo" >"$work/$name.linux" 2>/dev/null
    (cd "$work" && timeout 120 "$wine" "$demo_program" play "$demo" --trace "$name.windows" >"$name.out" 2>"$name.err")
    status=$?
    [ "$status" = 0 ] || fail "brindlemoor-demo play $name.demo ended with $status: $(tr -d '\r' <"$work/$name.err" | head -n 3)"
    tr -d '\r' <"$work/$name.err" | grep -qx "demo: same outcome as recorded" || fail "$name.demo: $(tr -d '\r' <"$work/$name.err")"
    cmp -s "$work/$name.linux" "$work/$name.windows" ||
        fail "$name.demo: the window's trace is not the Linux replay tool's: $(cmp "$work/$name.linux" "$work/$name.windows" 2>&1)"
    echo "$name.demo: played in the window with the recorded outcome and the Linux tool's trace ($(wc -l <"$work/$name.windows") lines)"
done

# 2. Wine's console on a terminal (script(1) gives it one), which takes what is typed there: Ctrl+C
# is typed into the FIFO the terminal reads.
if ! command -v script >/dev/null 2>&1; then
    echo "SKIPPED: Ctrl+C on the console: script (util-linux) is not installed"
    echo "PASSED: the demo program under Wine"
    exit 0
fi
mkfifo "$work/typed"
(cd "$work" && LANG=C.UTF-8 exec script -qfec "$(printf '%q ' "$wine" "$prompt" "$demo_program" record stopped.demo)" \
    /dev/null <typed >console.out 2>&1) &
game_pid=$!
exec 5<>"$work/typed"
window=$(find_window Brindlemoor)
[ -n "$window" ] || fail "the demo program started from the console showed no window: $(tr -d '\r' <"$work/console.out" | tail -n 3)"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" space
# The recording grows under a temporary name until it is finished.
for _ in $(seq 150); do
    cat "$work"/.brindlemoor-*.tmp 2>/dev/null | grep -q '^tick ' && break
    sleep 0.1
done
cat "$work"/.brindlemoor-*.tmp 2>/dev/null | grep -q '^tick ' || fail "Space on the title picture started no flight"
printf '\003' >&5
for _ in $(seq 300); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "Ctrl+C on the console did not end the demo program within 30 seconds"
wait "$game_pid"
game_pid=""
exec 5>&-
# What the terminal shows: the console's cursor moves made the blanks they stand for.
perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g; s/\e\][^\a]*\a//g; tr/\r//d' \
    "$work/console.out" >"$work/console.txt"
grep -qF 'demo: stopped by signal 2; the demo is complete' "$work/console.txt" ||
    fail "the console did not show the stop's line whole: $(grep -v '^ALSA' "$work/console.txt" | tail -n 3)"
grep -qx 'exit code 130' "$work/console.txt" || fail "the demo program did not end with 130: $(tail -n 2 "$work/console.txt")"
tail -n 1 "$work/stopped.demo" 2>/dev/null | grep -q '^# final tick ' || fail "the stopped recording was not finished"
"$linux_replay" "$work/stopped.demo" >/dev/null 2>"$work/replay.err" || fail "the replay tool did not accept the stopped demo"
grep -qx 'demo: same outcome as recorded' "$work/replay.err" || fail "the stopped demo does not play to its outcome"
echo "Ctrl+C on the console finished the recording, and the console showed the demo program's last line whole"
echo "PASSED: the demo program under Wine"
