#!/usr/bin/env bash
# An hour of play through the replay tool: 216,000 main-loop iterations (60 a second) of random
# input, turns, fast turns, fire, the texture switch, and Space to get past every picture. The
# game's resident memory is read at every simulated minute; after the first minute it must not
# grow. Prints the figures and ends with exit code 1 when it grew.
#   soak.sh REPLAY_TOOL [ITERATIONS] [SEED]
set -u

replay=$(realpath "$1")
iterations=${2:-216000}
seed=${3:-8}
minute=3600

work=$(mktemp -d)
replay_pid=""
cleanup() {
    [ -n "$replay_pid" ] && kill "$replay_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The script: short stretches of ticks between random key changes. Its ticks add up to more than
# the iterations asked for, since the ticks read while a picture waits are skipped.
awk -v seed="$seed" -v total="$((iterations * 5))" 'BEGIN {
    srand(seed)
    n = split("left right lshift space", held, " ")
    print "press space"
    while (ticks < total) {
        r = rand()
        if (r < 0.55) { k = held[int(rand() * n) + 1]; print (down[k] ? "up " : "down ") k; down[k] = !down[k] }
        else if (r < 0.75) print "press space"
        else if (r < 0.78) print "press m"
        else if (r < 0.80) print "repeat space"
        t = int(rand() * 40) + 1
        print "tick " t
        ticks += t
    }
    print "close"
}' >"$work/soak.script"

mkfifo "$work/trace"
"$replay" --trace "$work/soak.script" >"$work/trace" &
replay_pid=$!

# Reads the trace as it comes; at every simulated minute, the replay tool's resident memory.
awk -v pid="$replay_pid" -v minute="$minute" -v limit="$iterations" '
    function rss(   line, file, kb) {
        file = "/proc/" pid "/status"
        kb = -1
        while ((getline line < file) > 0) if (line ~ /^VmRSS:/) { split(line, f, " "); kb = f[2] }
        close(file)
        return kb
    }
    $1 == "tick" {
        ++ran
        if (ran % minute == 0) { m = ran / minute; kb[m] = rss(); minutes = m }
        if (ran >= limit) exit
    }
    $1 == "screen" { ++screens[$2] }
    END {
        if (minutes < 2) { print "soak: only " ran " iterations ran"; exit 1 }
        lowest = kb[1]; highest = kb[1]
        for (m = 2; m <= minutes; ++m) { if (kb[m] > highest) highest = kb[m]; if (kb[m] < lowest) lowest = kb[m] }
        printf "soak: %d iterations (%d simulated minutes); retry %d, end %d pictures\n", ran, minutes, screens["retry"], screens["end"]
        printf "resident memory: %d kB after the first minute, %d kB at the last, highest %d kB\n", kb[1], kb[minutes], highest
        if (highest > kb[1]) { printf "memory grew by %d kB after the first minute\n", highest - kb[1]; exit 1 }
        print "no growth after the first minute"
    }' "$work/trace"
status=$?
kill "$replay_pid" 2>/dev/null
wait "$replay_pid" 2>/dev/null
replay_pid=""
exit $status
