#!/usr/bin/env bash
# The headless frame against the pixel floor. First the timedemo line of every shipped demo and of
# random play (random_play.awk, a fixed seed); then random play and the whole game's demo through
# FRAME_TIMES (the bench's brindlemoor-frame-times), which times every iteration and the pixel
# floor in the same process, so that each scene is set against the floor of its own moment. With
# RESULTS, writes RESULTS/frame.tsv (per scene: the floor's and the iterations' mean and median,
# and the slowest iteration, in microseconds) and RESULTS/frame_times_SCENE.txt (every iteration).
#   timedemo.sh REPLAY DEMO_DIR FRAME_TIMES [RESULTS]
set -euo pipefail
replay=$1
demos=$2
frame_times=$3
results=${4:-}
here=$(dirname "$(realpath "$0")")
# Five simulated minutes asked for; about a third of them run, the rest waiting on the retry picture.
random_iterations=18000

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v seed=8 -v iterations="$random_iterations" -f "$here/random_play.awk" >"$work/random_play.script"

for scene in "$demos"/*.demo "$work/random_play.script"; do
    echo "$(basename "${scene%.*}"): $("$replay" --timedemo "$scene" 2>/dev/null)"
done

[ -z "$results" ] || { mkdir -p "$results"; printf 'scene\tfloor_mean_us\tfloor_median_us\tmean_us\tmedian_us\tslowest_us\n' >"$results/frame.tsv"; }
for scene in random_play whole_game; do
    case $scene in
        random_play) script=$work/random_play.script ;;
        whole_game) script=$demos/full_game.demo ;;
    esac
    times=${results:-$work}/frame_times_$scene.txt
    # "N iterations: mean M us, median D us, slowest S us; pixel floor: mean F us, median G us"
    line=$("$frame_times" "$script" "$times")
    read -r mean median slowest floor_mean floor_median < <(echo "$line" |
        awk '{print $4, $7, $10, $15, $18}')
    [ -n "$floor_mean" ] || { echo "$scene: no figures from $frame_times: $line"; exit 1; }
    awk -v s="$scene" -v m="$mean" -v d="$median" -v f="$floor_mean" -v g="$floor_median" 'BEGIN {
        printf "%s: mean iteration %.0f us against a pixel floor of %.0f us = %.2f x; median %.0f against %.0f = %.2f x\n",
               s, m, f, m / f, d, g, d / g }'
    [ -z "$results" ] || printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$scene" "$floor_mean" "$floor_median" "$mean" "$median" \
        "$slowest" >>"$results/frame.tsv"
done
