#!/usr/bin/env bash
# Measures the game's window against the bare present probe, side by side in one private X server
# (Xvfb, with openbox as the window manager when it is installed):
#   - processor time during play, against the probe's present loop (per second of wall time)
#   - processor time while the title picture waits for Space
#   - the gaps between presents during play and in the probe (median, 95th percentile)
#   - input latency: a turn key's arrival in the back end to the present of the frame it turned
#     (the iteration that reads the key turns the craft in its logic and draws the turned view)
#   - start-up: process start to the title picture's present, against the probe's first present
#     after opening its window
# The game writes its timings through BRINDLEMOOR_TIMING_LOG (see the SDL back end).
#   window_measure.sh GAME PRESENT_PROBE ARTWORK_DIR [SECONDS]
# ./setup.sh bench and make bench run it. Prints figures; asserts nothing.
set -u

game=$(realpath "$1")
probe=$(realpath "$2")
artwork=$(realpath "$3")
seconds=${4:-10}

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "window_measure: $tool is not installed"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.err" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.err"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox >/dev/null 2>&1; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
    echo "X server $DISPLAY with openbox"
else
    echo "X server $DISPLAY without a window manager (openbox is not installed)"
fi
export SDL_VIDEODRIVER=x11
# The software renderer unless told otherwise; SDL_RENDER_DRIVER=any leaves the choice to SDL.
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
[ "$SDL_RENDER_DRIVER" = any ] && unset SDL_RENDER_DRIVER
echo "renderer: ${SDL_RENDER_DRIVER:-chosen by SDL}"
export BRINDLEMOOR_ROOT="$artwork"
cd "$work" || exit 1

now_us() { date +%s%6N; }

# Starts the game with its timing log; sets game_pid and waits for the title picture's present.
start_game() {
    rm -f "$work/timing.log"
    BRINDLEMOOR_TIMING_LOG="$work/timing.log" "$game" >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    pids+=("$game_pid")
    for _ in $(seq 300); do
        grep -q '^present' "$work/timing.log" 2>/dev/null && return 0
        sleep 0.02
    done
    echo "the game showed no title picture"; cat "$work/game.err"; exit 1
}

stop_game() {
    kill "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

echo "== bare present probe, $seconds s"
"$probe" present "$seconds" | tee "$work/probe.out"
probe_cpu=$(awk '/^cpu/ {print $4}' "$work/probe.out")

echo "== the game while the title picture waits, $seconds s"
start_game
sleep 2
before=$(cpu_ticks "$game_pid")
sleep "$seconds"
after=$(cpu_ticks "$game_pid")
hz=$(getconf CLK_TCK)
awk -v b="$before" -v a="$after" -v s="$seconds" -v hz="$hz" \
    'BEGIN {printf "cpu while waiting: %.2f %% of a core\n", 100 * (a - b) / hz / s}'
stop_game

# Half as long again, since the craft spends some of the time waiting on the retry picture.
echo "== the game in play, about $((seconds * 3 / 2)) s: Space to start and after each crash, Left to turn"
start_game
window=$(xdotool search --onlyvisible --name '^Brindlemoor$' | head -n 1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
end=$(( $(now_us) + seconds * 1500000 ))
while [ "$(now_us)" -lt "$end" ]; do
    xdotool key space
    sleep 0.17
    # Held for a while: a press and release read in one go would turn nothing.
    xdotool keydown Left
    sleep 0.1
    xdotool keyup Left
    sleep 0.07
done
stop_game
# Stretches of play are runs of presents less than 40 ms apart (a picture waiting for Space ends
# one). Processor time and gaps are counted within stretches only.
awk -v probe="$probe_cpu" '
    function sorted_at(a, n, share,   i, j, t) {
        for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
        return a[int(share * (n - 1)) + 1]
    }
    $1 == "present" {
        if (last != "" && $2 - last < 40000) { gaps[++ngaps] = ($2 - last) / 1000; wall += $2 - last; cpu += $3 - lastcpu }
        last = $2; lastcpu = $3
        if (pending != "") { if ($2 - pending < 100000) lat[++nlat] = ($2 - pending) / 1000; pending = "" }
    }
    $1 == "key" && $3 == 75 { pending = $2 }
    END {
        printf "play: %d gaps over %.2f s of play\n", ngaps, wall / 1e6
        printf "cpu in play: %.2f %% of a core; against the probe: %.3f x\n", 100 * cpu / wall, (100 * cpu / wall) / probe
        printf "gaps ms: median %.3f p95 %.3f\n", sorted_at(gaps, ngaps, 0.5), sorted_at(gaps, ngaps, 0.95)
        if (nlat > 0) printf "input latency over %d turn presses, ms: median %.3f p95 %.3f max %.3f\n", nlat, sorted_at(lat, nlat, 0.5), sorted_at(lat, nlat, 0.95), sorted_at(lat, nlat, 1.0)
    }' "$work/timing.log"

echo "== start-up, 7 runs each: process start to the first picture presented"
game_times=()
probe_times=()
for _ in $(seq 7); do
    t0=$(now_us)
    start_game
    t1=$(awk '/^present/ {print $2; exit}' "$work/timing.log")
    stop_game
    game_times+=($(( t1 - t0 )))
    t0=$(now_us)
    t1=$("$probe" first | awk '/^present/ {print $2}')
    probe_times+=($(( t1 - t0 )))
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
gm=$(median "${game_times[@]}")
pm=$(median "${probe_times[@]}")
awk -v g="$gm" -v p="$pm" 'BEGIN {printf "start-up median: game %.1f ms, probe %.1f ms: %.3f x\n", g / 1000, p / 1000, g / p}'
