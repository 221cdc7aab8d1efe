#!/usr/bin/env bash
# The core in Debian's RetroArch under Xvfb, as a player runs it:
# - a demo given as content: the picture RetroArch shows after N frames (--max-frames-ss) is the
#   replay tool's frame after the same iteration (the title held a second first), pixel for pixel;
# - no content: the title picture;
# - the core's part of a movie: one recorded with input (keys held and let go while it records),
#   played back with the answers the core was given, ends on the same picture, from the core's
#   state it starts with. Where RetroArch writes each answer about the input twice as it records and
#   reads it once as it plays back (Debian's 1.14 does, for any core: the probe core, which asks
#   one question a frame, shows it), a player's movie with input does not play back as recorded
#   there: this test then plays a copy of the movie with each answer once (movie_answers --once);
#   a RetroArch that writes each answer once gets the movie as it recorded it;
# - RetroArch's log holds the core's version and no error of the core's.
#   retroarch_test.sh CORE REPLAY_TOOL COMPARER PROBE_CORE MOVIE_ANSWERS
# Exit code 77 (skipped) only when RetroArch, Xvfb, D-Bus or xdotool is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"

core=$(realpath "$1")
replay=$(realpath "$2")
comparer=$(realpath "$3")
probe=$(realpath "$4")
answers=$(realpath "$5")
require_tools retroarch Xvfb dbus-run-session xdotool

work=$(mktemp -d)
cleanup() {
    xdotool keyup x Left Right 2>/dev/null
    stop_x_server
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

start_x_server "$work" 1600x1200
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No game mode and the screenshot of the core's own picture (not the window's); nothing paused
# for want of focus, no sound card wanted, nothing of this machine's RetroArch changed.
cat >"$work/append.cfg" <<'CFG'
gamemode_enable = "false"
video_gpu_screenshot = "false"
pause_nonactive = "false"
audio_driver = "null"
config_save_on_exit = "false"
CFG

# retroarch_run NAME FRAMES [ARG...]: RetroArch with the core (or run_core) and append.cfg (or the
# configs) for FRAMES frames, then its screenshot in $work/NAME.png and its log in $work/NAME.log.
retroarch_run() {
    local name=$1 frames=$2
    shift 2
    timeout 120 dbus-run-session -- retroarch -v -L "${run_core:-$core}" --appendconfig="${configs:-$work/append.cfg}" \
        --max-frames="$frames" --max-frames-ss --max-frames-ss-path="$work/$name.png" "$@" >"$work/$name.log" 2>&1
}
check_log() {
    local log="$work/$1.log"
    grep -q "\[Brindlemoor\] Brindlemoor $version\$" "$log" || fail "$1: RetroArch's log does not show the core's version $version"
    if grep -q "^\[libretro ERROR\]" "$log"; then
        grep "^\[libretro ERROR\]" "$log"
        fail "$1: the core told RetroArch of an error"
    fi
}
same_picture() {
    [ -s "$work/$1.png" ] || { cat "$work/$1.log"; fail "$1: RetroArch took no screenshot"; }
    "$comparer" "$work/$1.png" "$2" || fail "$1: RetroArch's picture is not $3"
}
version=$("$replay" --version | awk '{print $2}')

# A demo: the title held 60 frames, then one iteration a frame.
demo_events=$'press space\ntick 20\ndown left\ntick 10\nup left'
printf '%s\ntick 100\n' "$demo_events" >"$work/demo.script"
(cd "$work" && "$replay" --trace demo.script >demo.trace) || fail "the replay tool could not play the demo's script"
{
    printf '# brindlemoor demo 1\n# game words:\n%s\ntick 100\n' "$demo_events"
    printf '# final %s\n' "$(grep '^tick ' "$work/demo.trace" | tail -n 1)"
} >"$work/flight.demo"
printf '%s\ntick 20\ndump flight_50.bmp\ndump flight_50.bmp\n' "$demo_events" >"$work/dump.script"
printf 'dump title.bmp\n' >"$work/title.script"
(cd "$work" && "$replay" dump.script >/dev/null && "$replay" title.script >/dev/null) \
    || fail "the replay tool could not dump its frames"

retroarch_run demo 110 "$work/flight.demo"
same_picture demo "$work/flight_50.bmp" "the replay tool's frame after iteration 50"
grep -q "\[Brindlemoor\] playing the demo flight.demo" "$work/demo.log" || fail "the core did not tell of the demo"
check_log demo

retroarch_run title 30
same_picture title "$work/title.bmp" "the title picture"
check_log title

# record_with_input NAME FRAMES MOVIE: a movie of FRAMES frames recorded while the keyboard's
# RetroPad is played: x (A) held from before RetroArch starts, so that the first frames have it
# whatever the machine's pace; once the window is there, x let go, then the left arrow, x, the
# right arrow and x again, over and over until RetroArch is done.
record_with_input() {
    local name=$1 frames=$2 movie=$3
    xdotool mousemove 100 100 keydown x
    (
        for _ in $(seq 150); do
            xdotool search --onlyvisible --name RetroArch >/dev/null 2>&1 && break
            sleep 0.1
        done
        sleep 0.2
        xdotool keyup x
        for _ in $(seq 100); do
            xdotool search --onlyvisible --name RetroArch >/dev/null 2>&1 || break
            xdotool keydown Left sleep 0.15 keyup Left keydown x sleep 0.05 keyup x \
                keydown Right sleep 0.1 keyup Right keydown x sleep 0.05 keyup x
        done
    ) 2>/dev/null &
    local keys=$!
    retroarch_run "$name" "$frames" --bsvrecord="$movie"
    wait "$keys"
    xdotool keyup x Left Right 2>/dev/null
    [ -s "$movie" ] || { cat "$work/$name.log"; fail "$name: RetroArch recorded no movie"; }
}
# movie_answers MOVIE: how many answers about the input MOVIE holds, and how many are not 0.
movie_answers() { "$answers" "$1" || fail "$1 cannot be read as a movie"; }

# Movies. RetroArch keeps the core's state at a movie's start and every answer it gives the core
# about the input while it records, and gives them back as it plays the movie. The probe asks one
# question a frame: its movie tells how many answers RetroArch writes for one.
probe_frames=300
run_core=$probe record_with_input probe-recorded "$probe_frames" "$work/probe.bsv"
read -r probe_answers probe_held <<<"$(movie_answers "$work/probe.bsv")"
[ "$probe_held" -gt 0 ] || fail "the probe's movie holds no input: RetroArch saw no key"
run_core=$probe retroarch_run probe-played "$probe_frames" --bsvplay="$work/probe.bsv"
if [ "$probe_answers" = $((2 * probe_frames)) ]; then
    # Each answer twice while recording, once while playing back: the movie plays at half its pace,
    # and ends elsewhere, for a core that could not be more faithful to what it is given.
    twice=yes
    "$answers" --once "$work/probe.bsv" "$work/probe-once.bsv" || fail "the probe's movie does not repeat each answer"
    cmp -s "$work/probe-recorded.png" "$work/probe-played.png" &&
        fail "the probe's movie, holding each answer twice, ended where it was recorded: RetroArch reads them otherwise than this test takes"
    run_core=$probe retroarch_run probe-once "$probe_frames" --bsvplay="$work/probe-once.bsv"
    cmp -s "$work/probe-recorded.png" "$work/probe-once.png" ||
        fail "the probe's movie with each answer once does not end where it was recorded"
    echo "RetroArch writes each answer about the input twice in a movie and reads it once: the game's movie is played with each once"
elif [ "$probe_answers" = "$probe_frames" ]; then
    twice=no
    cmp -s "$work/probe-recorded.png" "$work/probe-played.png" ||
        fail "the probe's movie does not end where it was recorded"
else
    fail "the probe's movie holds $probe_answers answers for $probe_frames frames of one question"
fi

# The game's movie, with input: recorded at the game's own pace (60 frames a second, so that the
# keys come in flight and on the pictures that wait), it left the title; played back with the
# answers the core was given (where RetroArch wrote each twice, a copy with each once: the movie as
# RetroArch wrote it goes astray there), it ends on the same picture.
printf 'vrr_runloop_enable = "true"\n' >"$work/paced.cfg"
configs="$work/append.cfg|$work/paced.cfg" record_with_input recorded 240 "$work/movie.bsv"
read -r _ held <<<"$(movie_answers "$work/movie.bsv")"
[ "$held" -gt 0 ] || fail "the movie holds no input: RetroArch saw no key"
"$comparer" "$work/recorded.png" "$work/title.bmp" >/dev/null 2>&1 &&
    fail "the movie recorded ended on the title: the input did not reach the game"
played_movie=$work/movie.bsv
if [ "$twice" = yes ]; then
    played_movie=$work/movie-once.bsv
    "$answers" --once "$work/movie.bsv" "$played_movie" || fail "the game's movie does not repeat each answer"
fi
retroarch_run played 240 --bsvplay="$played_movie"
grep -q "Starting movie playback" "$work/played.log" || fail "RetroArch did not play the movie back"
grep -q "state not loaded" "$work/played.log" && fail "the core refused the state the movie starts from"
cmp -s "$work/recorded.png" "$work/played.png" || fail "the movie played back with the core's answers ends on another picture than recorded"
check_log recorded
check_log played
echo "RetroArch: the demo's frame 110, the title, and a movie recorded with input and played back with the core's answers gave the pictures expected"
