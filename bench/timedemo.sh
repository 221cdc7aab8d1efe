#!/usr/bin/env bash
# The timedemo of every shipped demo on the headless back end, and the full playthrough's cost
# against the pixel floor (a clear and a full-screen column texture fill) measured in the same run.
# With RESULTS, also writes RESULTS/frame.tsv (the floor and the playthrough's mean and median
# frame, in microseconds) and RESULTS/frame_times.txt (every iteration of the playthrough, from
# FRAME_TIMES, the bench's brindlemoor-frame-times).
#   timedemo.sh REPLAY BENCH DEMO_DIR [RESULTS FRAME_TIMES]
set -euo pipefail
replay=$1
bench=$2
demos=$3
results=${4:-}
frame_times=${5:-}

full=""
[ -z "$results" ] || mkdir -p "$results"
for demo in "$demos"/*.demo; do
    line=$("$replay" --timedemo "$demo" 2>/dev/null)
    echo "$(basename "$demo" .demo): $line"
    [ "$(basename "$demo")" = full_game.demo ] && full=$line
done

floor_ns=$("$bench" --benchmark_filter='^PixelFloor$' --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 == "\"PixelFloor\"" { print $3 }')
[ -n "$full" ] && [ -n "$floor_ns" ] || { echo "no full playthrough or no pixel floor measured"; exit 1; }
# "timedemo: N iterations in S s: F frames/s (median frame U us, slowest V us)"
echo "$full" | awk -v floor="$floor_ns" -v tsv="${results:+$results/frame.tsv}" '{
    n = $2; s = $5; median = $11;
    mean = s / n * 1e6; f = floor / 1000;
    printf "pixel floor %.0f us; full playthrough: mean frame %.0f us = %.2f x the floor, median %.0f us = %.2f x\n",
           f, mean, mean / f, median, median / f
    if (tsv != "") printf "floor_us\tmean_us\tmedian_us\n%.1f\t%.1f\t%.1f\n", f, mean, median > tsv
}'
if [ -n "$results" ] && [ -n "$frame_times" ]; then
    "$frame_times" "$demos/full_game.demo" "$results/frame_times.txt"
fi
