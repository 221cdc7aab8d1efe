#!/usr/bin/env bash
# Measures the game's window against the bare present probe, side by side, in every renderer SDL
# offers on this machine (the game's own choice, and SDL_RENDER_DRIVER=software and opengl) and at
# four sizes: a 640 x 480 and a 1280 x 960 window, and full screen on 1920 x 1080 and 3840 x 2160
# screens. Each size gets its own private X server (Xvfb, with openbox as the window manager when
# it is installed). For each renderer and size, the game and then the probe are played the same
# way for SECONDS (Space, then Left held a moment, again and again) and compared on:
#   - processor time per frame shown, counted within stretches of play (presents less than 100 ms
#     apart; the game's pictures waiting for Space end a stretch): the whole process's, and the
#     present path's alone (from the picture handed over to the present done; for the game, the
#     frame it drew itself is not in it)
#   - the gaps between presents (median, 95th percentile)
#   - presents a second within those stretches (60 is the goal)
#   - input latency: a Left key sent to the X server (the moment xdotool has sent it) to the first
#     present after the program read it (the game's iteration that reads the key turns the craft
#     and draws the turned view; the probe changes its picture), so the wait for the next iteration
#     is in it
#   - start-up, once per renderer: process start to the title picture presented in a 640 x 480
#     window (median of 5), with a sound device (SDL's disk driver) and without one (ALSA asked
#     for a device that is not there, as on a machine without a sound card); the probe opens its
#     window and presents twice, a black frame and then its picture, as the game does
# In the game's own choice of renderer the probe is run in the renderer the game chose (its timing
# log names it), so that each pair is set side by side in one renderer.
# Both write their timings through BRINDLEMOOR_TIMING_LOG. Prints one table, the game against the
# probe with the ratio of each figure, and writes it as tab-separated values to RESULTS/window.tsv
# when RESULTS is given.
#   window_measure.sh GAME PRESENT_PROBE ARTWORK_DIR [SECONDS] [RESULTS]
# WINDOW_MEASURE_RENDERERS and WINDOW_MEASURE_SIZES choose fewer (words as in the defaults below).
# ./setup.sh bench and make bench run it. Prints figures; asserts nothing.
set -u

game=$(realpath "$1")
probe=$(realpath "$2")
artwork=$(realpath "$3")
seconds=${4:-5}
results=${5:-}
if [ -n "$results" ]; then mkdir -p "$results" && results=$(realpath "$results"); fi
renderers=${WINDOW_MEASURE_RENDERERS:-default software opengl}
sizes=${WINDOW_MEASURE_SIZES:-640x480 1280x960 full-1920x1080 full-3840x2160}
startups=5

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "window_measure: $tool is not installed"; exit 1; }
done

work=$(mktemp -d)
pids=()
server_pids=()
cleanup() {
    local p
    for p in "${pids[@]}" "${server_pids[@]}"; do kill "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=x11
export BRINDLEMOOR_ROOT="$artwork"
cd "$work" || exit 1

now_us() { date +%s%6N; }

# A private X server with a screen of the given size, and openbox on it.
start_server() {
    local p
    for p in "${server_pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    server_pids=()
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.err" &
    server_pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { cat "$work/xvfb.err"; exit 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    if command -v openbox >/dev/null 2>&1; then
        openbox >"$work/openbox.log" 2>&1 &
        server_pids+=($!)
        sleep 1
    fi
}

# The sound the game gets: "device", SDL's disk driver (thrown away), as on a machine with a sound
# card it would go to the card, so that the mixing is part of what the window costs; "none", ALSA
# asked for a device that is not there. SDL_AUDIODRIVER, when set, chooses instead.
sound=device
sound_environment() {
    if [ -n "${SDL_AUDIODRIVER:-}" ]; then echo "SDL_AUDIODRIVER=$SDL_AUDIODRIVER"
    elif [ "$sound" = device ]; then echo "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null"
    else echo "SDL_AUDIODRIVER=alsa AUDIODEV=brindlemoor-no-sound-device"; fi
}

# Starts a program with its timing log; sets run_pid and waits for its first present.
start_logged() {
    rm -f "$work/timing.log" "$work/sent.log"
    # shellcheck disable=SC2046
    env BRINDLEMOOR_TIMING_LOG="$work/timing.log" $(sound_environment) BRINDLEMOOR_SOUND_STATS=1 \
        "$@" >"$work/run.out" 2>"$work/run.err" &
    run_pid=$!
    pids+=("$run_pid")
    for _ in $(seq 500); do
        grep -q '^present' "$work/timing.log" 2>/dev/null && return 0
        sleep 0.02
    done
    echo "window_measure: no picture from $1"; cat "$work/run.err"; exit 1
}

stop_run() {
    kill "$run_pid" 2>/dev/null
    wait "$run_pid" 2>/dev/null
}

# Ends the game as a player does, so that it reports how its sound queue fared: Space (from a
# picture into flight), then Escape (which quits in flight), until it has gone; killed after 10 s.
quit_game() {
    local w=$1
    for _ in $(seq 15); do
        kill -0 "$run_pid" 2>/dev/null || break
        xdotool key --window "$w" space 2>/dev/null
        sleep 0.3
        xdotool key --window "$w" Escape 2>/dev/null
        sleep 0.4
    done
    stop_run
}

window_of() {
    local w=""
    for _ in $(seq 100); do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$w" ] && break
        sleep 0.05
    done
    echo "$w"
}

# Space, then Left held for a while (a press and release read in one go would turn nothing),
# until the given moment. The keys go through one xdotool that reads them from a pipe, already
# connected to the X server, so that a key is sent at once: the moment just before it is written
# to the pipe is taken as the moment it was pressed.
play_until() {
    rm -f "$work/keys"
    mkfifo "$work/keys"
    xdotool - <"$work/keys" &
    local keys_pid=$!
    exec 4>"$work/keys"
    while [ "$(now_us)" -lt "$1" ]; do
        echo "key space" >&4
        # A random part of a frame more, since a picture's Space sets the beat of the game's
        # iterations going again: at a fixed gap Left would always land at one moment of it.
        sleep "0.$(( 170 + RANDOM % 17 ))"
        echo "sent $(now_us)" >>"$work/sent.log"
        echo "keydown Left" >&4
        sleep 0.1
        echo "keyup Left" >&4
        sleep 0.07
    done
    exec 4>&-
    wait "$keys_pid" 2>/dev/null
}

# The figures of one timing log (with the moments the keys were sent) from a moment on: processor
# microseconds per frame, those of the present path per frame, gap median and 95th percentile,
# latency median (ms), presents a second, or "-" for each that has no samples.
figures() {
    cat "$work/timing.log" "$work/sent.log" 2>/dev/null | sort -s -n -k 2,2 | awk -v from="$1" '
        function sorted_at(a, n, share,   i, j, t) {
            if (n == 0) return "-"
            for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
            return sprintf("%.2f", a[int(share * (n - 1)) + 1])
        }
        $2 < from { next }
        $1 == "present" {
            if (last != "" && $2 - last < 100000) {
                gaps[++ngaps] = ($2 - last) / 1000; span += $2 - last; cpu += $3 - lastcpu; present += $4
            }
            last = $2; lastcpu = $3
            if (read) { if ($2 - sent < 100000) lat[++nlat] = ($2 - sent) / 1000; sent = ""; read = 0 }
        }
        $1 == "sent" { sent = $2; read = 0 }
        $1 == "key" && $3 == 75 && sent != "" { read = 1 }
        END {
            printf "%s %s %s %s %s %s\n", ngaps ? sprintf("%.0f", cpu / ngaps) : "-", ngaps ? sprintf("%.0f", present / ngaps) : "-",
                   sorted_at(gaps, ngaps, 0.5), sorted_at(gaps, ngaps, 0.95), sorted_at(lat, nlat, 0.5),
                   span ? sprintf("%.1f", ngaps / (span / 1e6)) : "-"
        }'
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# Process start to the first present logged (the game's title picture; the probe's second
# present), in milliseconds, median of a few runs.
startup_ms() {
    local times=() t0 t1
    for _ in $(seq "$startups"); do
        t0=$(now_us)
        start_logged "$@"
        t1=$(awk '/^present/ {print $2; exit}' "$work/timing.log")
        stop_run
        times+=($(( t1 - t0 )))
    done
    awk -v us="$(median "${times[@]}")" 'BEGIN {printf "%.1f", us / 1000}'
}

# The game at a size: the window resized, or switched to full screen with Alt+Enter.
measure_game() {
    local size=$1 w from
    start_logged "$game"
    w=$(window_of '^Brindlemoor$')
    xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w" 2>/dev/null
    case "$size" in
        full-*) xdotool key alt+Return ;;
        640x480) ;;
        *) xdotool windowsize --sync "$w" "${size%x*}" "${size#*x}" 2>/dev/null ;;
    esac
    sleep 1
    xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w" 2>/dev/null
    echo "   the game's window: $(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ {print $2}')" >&2
    from=$(now_us)
    # Half as long again, since the craft spends some of the time waiting on the retry picture.
    play_until $(( from + seconds * 1500000 ))
    local measured
    measured=$(figures "$from")
    awk '$1 == "renderer" {print $2; exit}' "$work/timing.log" >"$work/game_renderer"
    quit_game "$w"
    echo "$renderer $size: $(grep -m 1 '^sound:' "$work/run.err" || echo 'sound: no report (the game did not quit)')" \
        >>"$work/sound.txt"
    echo "$measured"
}

measure_probe() {
    local size=$1 w from
    case "$size" in
        full-*) start_logged "$probe" present $(( seconds + 3 )) full ;;
        *) start_logged "$probe" present $(( seconds + 3 )) "$size" ;;
    esac
    w=$(window_of '^Brindlemoor probe$')
    xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w" 2>/dev/null
    sleep 1
    echo "   the probe's window: $(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ {print $2}')" >&2
    from=$(now_us)
    play_until $(( from + seconds * 1000000 ))
    stop_run
    figures "$from"
}

ratio() { awk -v g="$1" -v p="$2" 'BEGIN {if (g == "-" || p == "-" || p + 0 == 0) print "-"; else printf "%.2f", g / p}'; }

# The probe in the renderer the game showed its picture with, when the game chose it itself.
probe_renderer() {
    if [ "$renderer" = default ] && [ -s "$work/game_renderer" ]; then
        SDL_RENDER_DRIVER=$(cat "$work/game_renderer") "$@"
    else "$@"; fi
}

rows=()
for size in $sizes; do
    case "$size" in
        full-*) start_server "${size#full-}" ;;
        *) start_server 1920x1080 ;;
    esac
    for renderer in $renderers; do
        if [ "$renderer" = default ]; then unset SDL_RENDER_DRIVER; else export SDL_RENDER_DRIVER=$renderer; fi
        echo "== $renderer renderer, $size: the game, then the probe, $seconds s each" >&2
        rm -f "$work/game_renderer"
        read -r g_cpu g_present g_med g_p95 g_lat g_rate <<<"$(measure_game "$size")"
        read -r p_cpu p_present p_med p_p95 p_lat p_rate <<<"$(probe_renderer measure_probe "$size")"
        shown=$(cat "$work/game_renderer" 2>/dev/null)
        rows+=("$(printf '%s\t%s\t%s' "$renderer" "${shown:--}" "$size")$(for pair in "$g_present $p_present" "$g_cpu $p_cpu" \
            "$g_med $p_med" "$g_p95 $p_p95" "$g_lat $p_lat" "$g_rate $p_rate"; do
            set -- $pair; printf '\t%s\t%s\t%s' "$1" "$2" "$(ratio "$1" "$2")"; done)")
    done
done

# Start-up, in a 640 x 480 window: the game with a sound device and without one, and the probe in
# the renderer the game chose.
starts=()
start_server 1920x1080
for renderer in $renderers; do
    if [ "$renderer" = default ]; then unset SDL_RENDER_DRIVER; else export SDL_RENDER_DRIVER=$renderer; fi
    echo "== $renderer renderer: start-up, $startups times each" >&2
    sound=device; with=$(startup_ms "$game")
    awk '$1 == "renderer" {print $2; exit}' "$work/timing.log" >"$work/game_renderer"
    sound=none; without=$(startup_ms "$game")
    sound=device; bare=$(probe_renderer startup_ms "$probe" first)
    starts+=("$(printf '%s\t%s\t%s\t%s\t%s\t%s\t%s' "$renderer" "$(cat "$work/game_renderer")" "$with" "$without" "$bare" \
        "$(ratio "$with" "$bare")" "$(ratio "$without" "$bare")")")
done
unset SDL_RENDER_DRIVER

header="renderer	shown_with	size	present_us_game	present_us_probe	present_ratio	cpu_us_game	cpu_us_probe	cpu_ratio	gap_median_ms_game	gap_median_ms_probe	gap_median_ratio	gap_p95_ms_game	gap_p95_ms_probe	gap_p95_ratio	latency_ms_game	latency_ms_probe	latency_ratio	presents_per_s_game	presents_per_s_probe	presents_per_s_ratio"
start_header="renderer	shown_with	startup_ms_sound	startup_ms_no_sound	startup_ms_probe	startup_ratio_sound	startup_ratio_no_sound"
if [ -n "$results" ]; then
    mkdir -p "$results"
    printf '%s\n' "$header" "${rows[@]}" >"$results/window.tsv"
    printf '%s\n' "$start_header" "${starts[@]}" >"$results/startup.tsv"
fi
echo
echo "The game's sound queue on SDL's disk driver, as BRINDLEMOOR_SOUND_STATS tells it:"
sed 's/^/  /' "$work/sound.txt" 2>/dev/null
if [ -n "$results" ]; then mkdir -p "$results" && cp "$work/sound.txt" "$results/sound.txt" 2>/dev/null; fi
echo
echo "The window against the bare present loop (game, probe, ratio); processor time per frame in us,"
echo "presents a second, the rest in ms"
printf '%s\n' "${rows[@]}" | awk -F'\t' '
    BEGIN {
        printf "%-18s %-15s | %-19s | %-19s | %-19s | %-19s | %-19s | %-19s\n", "", "", "present path us",
               "cpu per frame us", "gap median ms", "gap p95 ms", "key to picture ms", "presents a second"
        printf "%-18s %-15s", "renderer (shown)", "size"
        for (i = 0; i < 6; ++i) printf " | %6s %6s %5s", "game", "probe", "ratio"
        printf "\n"
    }
    {
        printf "%-18s %-15s", $1 ($1 == "default" ? " (" $2 ")" : ""), $3
        for (i = 4; i <= 19; i += 3) printf " | %6s %6s %5s", $i, $(i + 1), $(i + 2)
        printf "\n"
    }'
echo
echo "Start-up to the title picture in a 640 x 480 window, ms (the probe: a window and two presents)"
printf '%s\n' "${starts[@]}" | awk -F'\t' '
    BEGIN { printf "%-18s | %10s %5s | %10s %5s | %6s\n", "renderer (shown)", "sound", "ratio", "no sound", "ratio", "probe" }
    { printf "%-18s | %10s %5s | %10s %5s | %6s\n", $1 ($1 == "default" ? " (" $2 ")" : ""), $3, $6, $4, $7, $5 }'
