# Sourced by the tests that need a window. start_x_server DIR [WIDTHxHEIGHT] starts a private X
# server (Xvfb), waits until it answers, and sets xvfb_pid and DISPLAY; on failure it calls the
# sourcing script's fail. The caller stops the server (kill "$xvfb_pid") when it is done.

# fail MESSAGE: the test fails, saying so and showing every program's error output kept in the
# test's folder ($work/*.err). A script that wants another one defines its own after sourcing this.
fail() {
    echo "FAILED: $*"
    for f in "$work"/*.err; do
        [ -s "$f" ] && { echo "--- $(basename "$f"):"; cat "$f"; }
    done
    exit 1
}
start_x_server() {
    local dir=$1 screen=${2:-1024x768}
    # Every window test starts with the game's own settings (the defaults): none of the machine's
    # player, none left by another test (under Wine, in the prefix's roaming folder).
    export XDG_CONFIG_HOME="$dir/config"
    [ -n "${WINEPREFIX:-}" ] && rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Brindlemoor
    # The server chooses a free display number itself and writes it to the file. It must not reset
    # when its last client leaves (here the readiness check): a client connecting while it resets is
    # turned away.
    # The file goes first: a server started before this one in the same folder left its number
    # there, and the new one's file is emptied only once the server's process has begun.
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.err" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$dir/display" ] || { cat "$dir/xvfb.err"; fail "the X server did not start"; }
    export DISPLAY=":$(head -n 1 "$dir/display")"
    for _ in $(seq 100); do
        xdotool getmouselocation >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdotool getmouselocation >/dev/null 2>&1 || fail "the X server on $DISPLAY does not answer"
}

# require_tools TOOL...: skips the test (exit code 77) when one of them is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed (./setup.sh deps installs it)"
            exit 77
        fi
    done
}

# stop_x_server: ends the server start_x_server started, if any, and waits for it.
stop_x_server() {
    [ -n "${xvfb_pid:-}" ] || return 0
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
}

# find_window TITLE: a shown window with exactly this title, once it is there; "" after 15 seconds,
# or at once when the game (game_pid, where set) has ended.
find_window() {
    local found=""
    for _ in $(seq 150); do
        found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$found" ] && break
        [ -n "${game_pid:-}" ] && ! kill -0 "$game_pid" 2>/dev/null && break
        sleep 0.1
    done
    echo "$found"
}

# escape_in WINDOW: Escape pressed in the window, let go of through the server itself. The game
# ends on the press and its window goes; sent as one key, xdotool would then send the release to a
# window no longer there and fail, and the server would keep Escape held for every window opened
# after it (which reads the keys held when it gets the focus).
escape_in() {
    xdotool keydown --window "$1" Escape 2>/dev/null
    xdotool keyup Escape 2>/dev/null
}

# space_then_escape WINDOW WHAT: Space on the title picture, then Escape in flight; the game
# (game_pid) must end with exit code 0 within 10 seconds, else the sourcing script's fail names WHAT
# and the first lines of $work/game.err.
space_then_escape() {
    local window=$1 what=$2 status
    sleep 0.5
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --window "$window" space
    sleep 0.5
    escape_in "$window"
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "$what did not end within 10 seconds of Escape"
    wait "$game_pid"
    status=$?
    game_pid=""
    [ "$status" = 0 ] || fail "$what ended with exit code $status: $(tr -d '\r' <"$work/game.err" | head -n 3)"
}
