#!/usr/bin/env bash
# Demos recorded in the real window on a private X server: for each play, the replay tool must
# print exactly the trace that the window wrote while recording, and say the outcome is the same.
# Three plays: every control, a screenshot and a retry picture, ended with Escape; one ended by the close box in
# flight (recorded under a new name, the first one being taken); one ended by the close box on the
# retry picture; and one killed in flight. The first is then played back in the window, timed
# there, and stopped with Escape.
#   demo_window_test.sh DEMO REPLAY ARTWORK_DIR CLOSE_BOX
# Exit code 77 (skipped) only when the X server or the input tool is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"

demo=$(realpath "$1")
replay=$(realpath "$2")
artwork=$(realpath "$3")
long_demo=$(realpath "$(dirname "$0")/../../../demos/full_game.demo")
close_box=$(realpath "$4")

require_tools Xvfb xdotool

work=$(mktemp -d)
# Screenshots go to the player's pictures folder: here, one of the test's own.
export XDG_PICTURES_DIR="$work/pictures"
xvfb_pid=""
game_pid=""
window=""

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT

start_x_server "$work"

export SDL_VIDEODRIVER=x11
export SDL_RENDER_DRIVER=software
export BRINDLEMOOR_ROOT="$artwork"
cd "$work" || fail "cannot enter $work"

# written_so_far FILE: FILE, or while it is being written the temporary files beside it (a demo and
# its trace have their names only once the play ends; until then they grow under a temporary name).
written_so_far() {
    if [ -e "$1" ]; then cat "$1"; else cat "$(dirname "$1")"/.brindlemoor-*.tmp 2>/dev/null; fi
}

# start_recording NAME TRACE: starts recording in the background; true once the title picture is
# in the window.
start_recording() {
    "$demo" record "$1" --trace "$2" >"$work/record.out" 2>"$work/record.err" &
    game_pid=$!
    window=""
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || return 1
        window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && written_so_far "$2" | grep -q '^screen title$' && return 0
        sleep 0.1
    done
    return 1
}

# record NAME TRACE: recording, with the title picture in the window.
record() {
    start_recording "$1" "$2" || fail "no window titled Brindlemoor with its title picture"
    xdotool windowfocus --sync "$window" 2>/dev/null
}

# wait_for_line TRACE LINE: the window has written LINE to its trace (screens are written at once).
wait_for_line() {
    for _ in $(seq 100); do
        written_so_far "$1" | grep -qx "$2" && return 0
        sleep 0.1
    done
    fail "no '$2' in $1 within 10 seconds"
}

# close_window: the close box, and Yes (Return) in the question it asks.
close_window() {
    local box
    box=$("$close_box" "$window") || fail "the close box asked no question"
    xdotool key --window "$box" Return
}

# finished WHAT: the recording program ends with exit code 0.
finished() {
    await_game "$1"
    [ "$status" = 0 ] || fail "$1: exit code $status, not 0"
}

# await_game WHAT: waits up to 10 seconds for the game to end (an ended game that has not been
# waited for yet is a zombie) and sets status to its exit code; fails, naming WHAT, when it has not.
await_game() {
    for _ in $(seq 100); do
        ps -o stat= -p "$game_pid" 2>/dev/null | grep -qv '^Z' || break
        sleep 0.1
    done
    ps -o stat= -p "$game_pid" 2>/dev/null | grep -qv '^Z' && fail "$1: the game did not end within 10 seconds"
    wait "$game_pid"
    status=$?
    game_pid=""
}

# replays_exactly DEMO TRACE: the replay tool's trace of DEMO is the window's, line for line.
replays_exactly() {
    head -n 1 "$1" | grep -qx '# brindlemoor demo 1' || fail "$1 does not start with the demo header"
    tail -n 1 "$1" | grep -q '^# final ' || fail "$1 does not end with its outcome"
    "$replay" --trace "$1" >"$work/replayed.trace" 2>"$work/replay.err" || fail "$1: the replay tool failed"
    if ! cmp -s "$2" "$work/replayed.trace"; then
        diff "$2" "$work/replayed.trace" | head -n 10
        fail "$1: the replay traces differently from the recording"
    fi
    grep -qx 'demo: same outcome as recorded' "$work/replay.err" || fail "$1: the replay tool did not confirm the outcome"
}

# 1. Every control, a wall, the retry picture passed with Space, Escape.
record flight.demo flight.trace
xdotool key --window "$window" space
sleep 0.3
xdotool keydown --window "$window" Left
sleep 0.25
xdotool keydown --window "$window" Shift_L
sleep 0.2
xdotool keyup --window "$window" Shift_L
sleep 0.1
xdotool keyup --window "$window" Left
xdotool keydown --window "$window" Right
sleep 0.15
xdotool keyup --window "$window" Right
xdotool keydown --window "$window" space
sleep 0.3
xdotool keyup --window "$window" space
xdotool key --window "$window" m
xdotool key --window "$window" F12
wait_for_line flight.trace 'screen retry'
xdotool key --window "$window" space
sleep 0.3
escape_in "$window"
finished "flight ended with Escape"
replays_exactly flight.demo flight.trace
grep -q ' mip 1 ' flight.trace || fail "the m key did not switch the walls"
grep -qx 'down lshift' flight.demo || fail "left Shift was not recorded"
# F12 took a screenshot, said where, and is not part of the play.
shot="$XDG_PICTURES_DIR/Brindlemoor/brindlemoor-0001.png"
grep -qx "$shot" "$work/record.out" || fail "F12 did not report $shot"
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$shot is not a PNG"

# 2. The close box in flight; the name is taken, so the recording goes to flight-0001.demo.
cp flight.demo first.demo
record flight.demo closed.trace
grep -qx 'demo: recording to flight-0001.demo' "$work/record.out" || fail "the second recording did not take a new name"
xdotool key --window "$window" space
sleep 0.5
close_window
finished "flight ended with the close box"
cmp -s flight.demo first.demo || fail "the first recording was overwritten"
grep -qx 'close' flight-0001.demo || fail "the close box was not recorded"
replays_exactly flight-0001.demo closed.trace

# 3. Straight into the first wall, and the close box on the retry picture.
record screen.demo screen.trace
xdotool key --window "$window" space
wait_for_line screen.trace 'screen retry'
xdotool key --window "$window" m
close_window
finished "ended on the retry picture"
[ "$(tail -n 1 screen.trace)" = "screen retry" ] || fail "the play did not end on the retry picture"
replays_exactly screen.demo screen.trace

# A recording killed in flight never gets its name; what it wrote, all but its last second, is left
# in its temporary file, which the replay tool refuses as cut short.
record killed.demo killed.trace
xdotool key --window "$window" space
sleep 1.2
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
[ -e killed.demo ] && fail "a killed recording was given its name"
[ -e killed.trace ] && fail "a killed recording's trace was given its name"
kept=$(grep -lx '# brindlemoor demo 1' .brindlemoor-*.tmp 2>/dev/null | head -n 1)
[ -n "$kept" ] || fail "the killed recording left nothing of the play"
flown=$(awk '$1 == "tick" { n += $2 } END { print n + 0 }' "$kept")
[ "$flown" -ge 10 ] || fail "the killed recording kept only $flown iterations of about 70"
"$replay" "$kept" >/dev/null 2>"$work/killed.err" && fail "the replay tool took a demo cut short"
grep -q "^$kept:[0-9]*: the demo ends without its '# final' line" "$work/killed.err" ||
    fail "the replay tool did not say the demo was cut short: $(cat "$work/killed.err")"
rm -f .brindlemoor-*.tmp

# A recording told to stop (SIGTERM, Ctrl+C's SIGINT, a closed terminal's SIGHUP) finishes the demo
# with its outcome and exits with 128 + the signal. The first holds Left past the keyboard's
# auto-repeat delay: the repeats reach the game, so they are recorded and replay exactly.
for signal in TERM INT HUP; do
    record "stopped-$signal.demo" "stopped-$signal.trace"
    xdotool key --window "$window" space
    sleep 0.3
    if [ "$signal" = TERM ]; then
        xdotool keydown --window "$window" Left
        sleep 1.2
        xdotool keyup --window "$window" Left
    fi
    sleep 0.3
    kill "-$signal" "$game_pid"
    await_game "SIG$signal while recording"
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "SIG$signal while recording: exit code $status, not $expected"
    replays_exactly "stopped-$signal.demo" "stopped-$signal.trace"
done
repeats=$(grep -cx 'repeat left' stopped-TERM.demo)
[ "$repeats" -ge 3 ] || fail "Left held for 1.2 s left $repeats key repeats in the demo (the auto-repeat starts within 0.7 s)"

# A trace that outgrows the file-size limit is told, with exit code 1, and no part of it is left;
# the game is not killed by the limit.
# (The limit is set once the subshell writes to small files only.)
(exec >"$work/limited.out" 2>"$work/limited.err"; ulimit -f 2; exec "$demo" record limited.demo --trace limited.trace) &
game_pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && written_so_far limited.trace | grep -q '^screen title$' && break
    sleep 0.1
done
[ -n "$window" ] || fail "the limited recording opened no window"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" space
# Escape in flight, well before the first wall.
sleep 0.5
# Escape again while it runs (an ended game is a zombie until waited for, and the next window may
# get its id: no key after it has ended).
for _ in $(seq 20); do
    ps -o stat= -p "$game_pid" 2>/dev/null | grep -qv '^Z' || break
    escape_in "$window"
    sleep 0.5
done
await_game "the recording with a trace over the size limit"
[ "$status" = 1 ] || fail "a trace over the size limit: exit code $status, not 1"
grep -qx 'trace not saved: limited.trace: File too large' "$work/limited.err" ||
    fail "the trace over the size limit was not told: $(cat "$work/limited.err")"
[ -e limited.trace ] && fail "a part of the trace over the size limit was left"
ls .brindlemoor-*.tmp >/dev/null 2>&1 && fail "the recording with a trace over the size limit left $(ls .brindlemoor-*.tmp)"

# A closed standard output (a pipe whose reader has gone, as in "brindlemoor-demo record x.demo |
# head -1") never ends a recording: what goes there is lost, said once on stderr, the screenshot is
# still taken and the demo finished. (The reader is let go once the program holds the pipe.)
mkfifo "$work/closed"
exec 4<>"$work/closed"
"$demo" record piped.demo --trace piped.trace >"$work/closed" 2>"$work/piped.err" 4<&- &
game_pid=$!
for _ in $(seq 100); do
    [ "$(readlink "/proc/$game_pid/fd/1" 2>/dev/null)" = "$work/closed" ] && break
    sleep 0.1
done
exec 4<&-
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && written_so_far piped.trace | grep -q '^screen title$' && break
    sleep 0.1
done
[ -n "$window" ] || fail "the recording into a closed pipe opened no window"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" space
sleep 0.3
xdotool key --window "$window" F12
sleep 0.3
escape_in "$window"
finished "the recording into a closed pipe"
tail -n 1 piped.demo | grep -q '^# final tick ' || fail "the recording into a closed pipe was not finished"
[ "$(grep -c '^standard output: ' "$work/piped.err")" = 1 ] ||
    fail "the closed pipe was not told once: $(grep '^standard output: ' "$work/piped.err")"
grep -qx 'standard output: Broken pipe (what goes there from now on is lost)' "$work/piped.err" ||
    fail "the closed pipe was told otherwise: $(grep '^standard output: ' "$work/piped.err")"
[ -s "$XDG_PICTURES_DIR/Brindlemoor/brindlemoor-0002.png" ] || fail "F12 into a closed pipe took no screenshot"

# 4. The first recording played in the window traces the same; timed, it prints its timedemo line.
"$demo" play flight.demo --trace played.trace >"$work/play.out" 2>"$work/play.err" || fail "demo play failed"
cmp -s flight.trace played.trace || fail "the window's playback traces differently from the recording"
grep -qx 'demo: same outcome as recorded' "$work/play.err" || fail "demo play did not confirm the outcome"
"$demo" time flight.demo >"$work/time.out" 2>"$work/time.err" || fail "demo time failed"
grep -Eq '^timedemo: [0-9]+ iterations in [0-9]+\.[0-9]{3} s: [0-9.]+ frames/s \(median frame [0-9]+ us, slowest [0-9]+ us\)$' \
    "$work/time.out" || fail "demo time printed no timedemo line: $(cat "$work/time.out")"
# A demo from elsewhere played with a bound: it stops after that many iterations with exit code 4,
# saying so, with the trace of those iterations, and compares no outcome.
"$demo" play "$long_demo" --max-iterations 30 --trace bounded.trace >"$work/bounded.out" 2>"$work/bounded.err"
status=$?
[ "$status" = 4 ] || fail "demo play --max-iterations 30 ended with $status, not 4: $(head -n 3 "$work/bounded.err")"
grep -qx 'brindlemoor-demo: stopped after 30 iterations (--max-iterations)' "$work/bounded.err" ||
    fail "demo play --max-iterations 30 did not say it stopped: $(grep -v '^ALSA' "$work/bounded.err" | head -n 3)"
grep -q '^demo: ' "$work/bounded.err" && fail "demo play --max-iterations 30 compared an outcome: $(grep '^demo: ' "$work/bounded.err")"
[ "$(grep -c '^tick ' bounded.trace)" = 30 ] || fail "the bounded play traced $(grep -c '^tick ' bounded.trace) iterations, not 30"
# Escape stops a demo being played: exit code 0, and no outcome compared. The whole game's demo
# plays for a quarter of a minute, so the key surely comes before its end on a busy machine.
"$demo" play "$long_demo" >"$work/stop.out" 2>"$work/stop.err" &
game_pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "demo play opened no window"
# Escape to the game's window until it ends (on a busy machine the first key can reach the window
# before it listens); a key the game does not hear changes nothing it plays.
for _ in $(seq 20); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.5
    for w in $(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null); do
        escape_in "$w"
    done
done
finished "demo play stopped with Escape"
grep -qx 'demo: stopped before its end' "$work/stop.err" || fail "demo play did not say it was stopped"
echo "PASSED: three recordings replay exactly (Escape, the close box in flight and on a picture), three stopped by SIGTERM, SIGINT and SIGHUP too ($repeats key repeats held); a trace over the size limit is told; a closed standard output told once and the demo finished; played back and timed in the window"
