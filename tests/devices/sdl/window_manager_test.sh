#!/usr/bin/env bash
# The game's window under a window manager (openbox), as a player handles it:
# - Full screen and back, with Alt+Enter and with the maximise box: the window comes back at the
#   size and place the player had given it.
# - Closing the window asks "Are you sure you want to quit?": on the title picture, in play and on
#   the retry picture, Yes ends the game with exit code 0 and No carries on where it was. While
#   the question is open the window must keep answering the window manager: openbox pings it and
#   would add "Not Responding" to its title. The question stays open for 10 s in two of the runs.
# Two halves, each a test of its own, each with one of the long questions:
#   title: full screen and back, and closing on the title picture;
#   play:  closing in play and on the retry picture.
#   window_manager_test.sh title|play GAME ARTWORK_DIR COMPARER
# The end picture is left out: reaching it takes a whole game flown to the frame, which only the
# replay tool can do; it waits for keys in the same way as the retry picture.
# Exit code 77 (skipped) only when the X server, the window manager or the tools are not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"

half=$1
game=$(realpath "$2")
artwork=$(realpath "$3")
comparer=$(realpath "$4")
case "$half" in
    title) close_cases=("title, No" "title, Yes") ;;
    play) close_cases=("play, No" "play, Yes" "retry, No" "retry, Yes") ;;
    *) echo "usage: window_manager_test.sh title|play GAME ARTWORK_DIR COMPARER" >&2; exit 2 ;;
esac

require_tools Xvfb openbox xdotool xwd wmctrl xprop xwininfo setsid

work=$(mktemp -d)
xvfb_pid=""
openbox_pid=""
game_pid=""

# The game runs in a process group of its own: the question box may live in a child process.
stop_game() {
    [ -n "$game_pid" ] && kill -- "-$game_pid" 2>/dev/null
    [ -n "$game_pid" ] && wait "$game_pid" 2>/dev/null
    game_pid=""
}

cleanup() {
    stop_game
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED ($case_name): $*"
    if [ -s "$work/game.err" ]; then
        echo "--- the game's error output:"
        cat "$work/game.err"
    fi
    exit 1
}

case_name="setting up"
start_x_server "$work"
openbox >"$work/openbox.log" 2>&1 &
openbox_pid=$!
for _ in $(seq 300); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start on $DISPLAY within 30 s"

export SDL_VIDEODRIVER=x11
export SDL_RENDER_DRIVER=software
export BRINDLEMOOR_ROOT="$artwork"
cd "$work" || fail "cannot enter $work"

window=""
start_game() {
    # From the defaults every time: a game ended while it was keeping the full screen it left
    # would open the next one full screen.
    rm -rf "$XDG_CONFIG_HOME/brindlemoor"
    setsid "$game" >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    window=""
    for _ in $(seq 150); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before opening its window"
        window=$(xdotool search --onlyvisible --name '^Brindlemoor$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window titled Brindlemoor appeared"
    xdotool windowactivate --sync "$window" 2>/dev/null
}

# True when the window shows the picture pixel for pixel; waits up to 5 s for it.
# What differed the last time is kept for the message (see unlike).
shows() {
    for _ in $(seq 50); do
        if ! xwd -silent -id "$window" -out "$work/window.xwd" 2>/dev/null; then
            echo "no capture of the window could be taken" >"$work/shows.out"
        elif "$comparer" "$work/window.xwd" "$artwork/BITMAPS/$1" >"$work/shows.out" 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# How the window differed from the picture the last time shows looked: the first pixels that
# differ with their colours and the count, or why there was nothing to compare.
unlike() { echo "$(tail -n 3 "$work/shows.out" | tr '\n' ';' | sed 's/;$//')"; }

# True when two captures a fifth of a second apart differ: the craft is flying.
flying() {
    xwd -silent -id "$window" -out "$work/a.xwd" 2>/dev/null || return 1
    sleep 0.2
    xwd -silent -id "$window" -out "$work/b.xwd" 2>/dev/null || return 1
    ! cmp -s "$work/a.xwd" "$work/b.xwd"
}

press() {
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool key "$1"
}

box_id() { xwininfo -root -tree | awk '/"Confirm Exit"/ {print $1; exit}'; }

# Asks the window manager to close the window, waits for the question, keeps it open for SECONDS
# while watching the window's title, then answers with KEY (Return: Yes, Escape: No).
close_and_answer() {
    local seconds=$1 key=$2 box="" title
    wmctrl -i -c "$window" || fail "wmctrl could not ask to close the window"
    for _ in $(seq 50); do
        box=$(box_id)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "closing the window asked no question"
    # A second close request makes openbox ping the window until it answers.
    wmctrl -i -c "$window"
    for _ in $(seq $((seconds * 4))); do
        title=$(xprop -id "$window" _NET_WM_VISIBLE_NAME 2>/dev/null)
        case "$title" in *"Not Responding"*) fail "the window looked hung with the question open: $title" ;; esac
        sleep 0.25
    done
    # The second request is answered No first; the question then comes again for the first.
    for answer in Escape "$key"; do
        box=$(box_id)
        for _ in $(seq 30); do
            [ -n "$box" ] && break
            sleep 0.1
            box=$(box_id)
        done
        [ -n "$box" ] || fail "the question went away before it was answered"
        xdotool windowactivate --sync "$box" 2>/dev/null
        xdotool key "$answer"
        for _ in $(seq 30); do
            [ "$(box_id)" != "$box" ] && break
            sleep 0.1
        done
    done
}

expect_exit_0() {
    for _ in $(seq 50); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 5 s of Yes"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" = 0 ] || fail "the game ended with exit code $status after Yes, not 0"
}

expect_running() {
    sleep 0.5
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended after No"
    [ -z "$(box_id)" ] || fail "the question is still open after No"
}

# Puts the game on the named screen: title, play or retry.
go_to() {
    start_game
    shows deathstr.bmp || fail "the title picture did not appear (window against picture: $(unlike))"
    [ "$1" = title ] && return
    press space
    if [ "$1" = play ]; then
        flying || fail "Space did not start the flight"
        return
    fi
    # Flown straight on, the craft meets the first wall within two seconds.
    shows retry.bmp || fail "the retry picture did not appear after the crash (window against picture: $(unlike))"
}

# "X,Y WxH" of the window as the X server has it.
geometry() {
    xdotool getwindowgeometry "$window" 2>/dev/null |
        awk '/Position:/ {p = $2} /Geometry:/ {g = $2} END {print p " " g}'
}

# Waits up to 3 s for the window to take the geometry.
expect_geometry() {
    local now=""
    for _ in $(seq 30); do
        now=$(geometry)
        [ "$now" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2: the window is at $now, not $1"
}

# Full screen and back, with Alt+Enter and with the maximise box.
full_screen_and_back() {
    case_name="full screen and back"
    start_game
    shows deathstr.bmp || fail "the title picture did not appear (window against picture: $(unlike))"
    xdotool windowsize --sync "$window" 800 600
    xdotool windowmove --sync "$window" 100 50
    sleep 0.3
    chosen=$(geometry)
    case "$chosen" in *" 800x600") ;; *) fail "the window could not be made 800 x 600 ($chosen)" ;; esac
    screen_size="0,0 $(xdotool getdisplaygeometry | tr ' ' x)"
    press alt+Return
    expect_geometry "$screen_size" "Alt+Enter"
    press alt+Return
    expect_geometry "$chosen" "Alt+Enter again"
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    expect_geometry "$screen_size" "the maximise box"
    press alt+Return
    expect_geometry "$chosen" "Alt+Enter after the maximise box"
    stop_game
    echo "passed: $case_name"
}

[ "$half" = title ] && full_screen_and_back

for case_name in "${close_cases[@]}"; do
    screen=${case_name%%,*}
    answer=${case_name##*, }
    seconds=1
    [ "$case_name" = "title, No" ] || [ "$case_name" = "play, Yes" ] && seconds=10
    go_to "$screen"
    if [ "$answer" = Yes ]; then
        close_and_answer "$seconds" Return
        expect_exit_0
    else
        close_and_answer "$seconds" Escape
        expect_running
        case "$screen" in
            title)
                shows deathstr.bmp || fail "No did not leave the title picture up (window against picture: $(unlike))"
                press space
                flying || fail "Space no longer starts the flight after No" ;;
            play)
                flying || fail "the flight did not go on after No" ;;
            retry)
                shows retry.bmp || fail "No did not leave the retry picture up (window against picture: $(unlike))"
                press space
                flying || fail "Space no longer restarts the flight after No" ;;
        esac
        stop_game
    fi
    echo "passed: $case_name (question open ${seconds} s)"
done
case "$half" in
    title) echo "PASSED: full screen and back keeps the window's size and place; closing the window on the title picture asks, Yes ends with exit code 0 and No carries on" ;;
    play) echo "PASSED: closing the window in play and on the retry picture asks, Yes ends with exit code 0 and No carries on" ;;
esac
