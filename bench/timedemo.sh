#!/usr/bin/env bash
# The timedemo of every shipped demo on the headless back end, and the full playthrough's cost
# against the pixel floor (a clear and a full-screen column texture fill) measured in the same run.
#   timedemo.sh REPLAY BENCH DEMO_DIR
set -euo pipefail
replay=$1
bench=$2
demos=$3

full=""
for demo in "$demos"/*.demo; do
    line=$("$replay" --timedemo "$demo" 2>/dev/null)
    echo "$(basename "$demo" .demo): $line"
    [ "$(basename "$demo")" = full_game.demo ] && full=$line
done

floor_ns=$("$bench" --benchmark_filter='^PixelFloor$' --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 == "\"PixelFloor\"" { print $3 }')
[ -n "$full" ] && [ -n "$floor_ns" ] || { echo "no full playthrough or no pixel floor measured"; exit 1; }
# "timedemo: N iterations in S s: F frames/s (median frame U us, slowest V us)"
echo "$full" | awk -v floor="$floor_ns" '{
    n = $2; s = $5; median = $11;
    mean = s / n * 1e6; f = floor / 1000;
    printf "pixel floor %.0f us; full playthrough: mean frame %.0f us = %.2f x the floor, median %.0f us = %.2f x\n",
           f, mean, mean / f, median, median / f
}'
