#!/usr/bin/env bash
# An hour of play through the replay tool: 216,000 main-loop iterations (60 a second). Each round
# flies the whole game (the golden whole-game script, from a fresh attempt to the end picture),
# then a simulated minute of random input: turns, fast turns, fire, the texture switch, and Space
# to get past every picture. The game's resident memory is read at every simulated minute; after
# the first minute it must not grow. Prints the figures and ends with exit code 1 when it grew, or
# when the whole game was never flown to its end.
#   soak.sh REPLAY_TOOL [ITERATIONS] [SEED]
set -u

replay=$(realpath "$1")
iterations=${2:-216000}
seed=${3:-8}
minute=3600
whole_game=$(dirname "$(realpath "$0")")/../tests/golden/full_game.script

work=$(mktemp -d)
replay_pid=""
cleanup() {
    [ -n "$replay_pid" ] && kill "$replay_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The whole game's lines without its frame dumps and its last q (the end picture is left with
# Space instead, which starts a fresh attempt).
grep -v -e '^dump ' -e '^press q$' "$whole_game" >"$work/whole_game.lines" ||
    { echo "soak: cannot read $whole_game"; exit 2; }

# The script. Its ticks add up to more than the iterations asked for, since the ticks read while
# a picture waits are skipped. Before the whole game again, the random keys are let go and the
# craft flies one iteration a line into a wall: the retry picture skips the rest of the lines, and
# its Space starts the fresh attempt the whole game is flown from.
awk -v seed="$seed" -v total="$((iterations * 5))" -v minute="$minute" -v whole="$work/whole_game.lines" \
    -f "$(dirname "$(realpath "$0")")/random_play.awk" -f /dev/stdin >"$work/soak.script" <<'EOF'
BEGIN {
    srand(seed)
    while ((getline line < whole) > 0) {
        if (line ~ /^[ \t]*(#|$)/) continue
        game[++lines] = line
        if (line ~ /^tick/) gameTicks += (split(line, w, " ") > 1 ? w[2] : 1)
    }
    for (round = 1; ticks < total; ++round) {
        if (round > 1) {
            LetGoOfRandomKeys()
            for (i = 0; i < 2400; ++i) print "tick"
            print "press space"
            ticks += 2400
        }
        # The title (first round) or the retry picture is passed by the first line, press space.
        for (i = 1; i <= lines; ++i) print game[i]
        ticks += gameTicks
        print "press space"
        ticks += RandomPlay(minute)
    }
    print "close"
}
EOF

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
        if (screens["end"] == 0) { print "soak: the whole game was never flown to its end picture"; exit 1 }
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
