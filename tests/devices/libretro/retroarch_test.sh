#!/usr/bin/env bash
# The core in Debian's RetroArch under Xvfb, as a player runs it:
# - a demo given as content: the picture RetroArch shows after N frames (--max-frames-ss) is the
#   replay tool's frame after the same iteration (the title held a second first), pixel for pixel;
# - no content: the title picture;
# - a movie recorded and played back ends on the same picture, from the core's state it starts with;
# - RetroArch's log holds the core's version and no error of the core's.
#   retroarch_test.sh CORE REPLAY_TOOL COMPARER
# Exit code 77 (skipped) only when RetroArch, Xvfb, D-Bus or xdotool is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"

core=$(realpath "$1")
replay=$(realpath "$2")
comparer=$(realpath "$3")
require_tools retroarch Xvfb dbus-run-session xdotool

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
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

# retroarch NAME FRAMES [ARG...]: RetroArch with the core for FRAMES frames, then its screenshot
# in $work/NAME.png and its log in $work/NAME.log (run in the background when NAME ends in &).
retroarch_run() {
    local name=$1 frames=$2
    shift 2
    timeout 120 dbus-run-session -- retroarch -v -L "$core" --appendconfig="$work/append.cfg" \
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

# A movie: RetroArch keeps the core's state at its start and plays it back from there to the same
# picture. (No input goes into it: Debian's RetroArch 1.14 writes every answer to the core's
# questions about the input twice while it records, and reads it once as it plays back, so a movie
# with input plays back at half its pace there, whatever the core.)
retroarch_run recorded 90 --bsvrecord="$work/movie.bsv"
[ -s "$work/movie.bsv" ] || fail "RetroArch recorded no movie"
retroarch_run played 90 --bsvplay="$work/movie.bsv"
grep -q "Starting movie playback" "$work/played.log" || fail "RetroArch did not play the movie back"
grep -q "state not loaded" "$work/played.log" && fail "the core refused the state the movie starts from"
cmp -s "$work/recorded.png" "$work/played.png" || fail "the movie played back ends on another picture than recorded"
check_log recorded
check_log played
echo "RetroArch: the demo's frame 110, the title, and a movie recorded and played back gave the pictures expected"
