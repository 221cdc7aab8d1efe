#!/usr/bin/env bash
# The bench at a glance: each ratio against its goal, and the plot of the whole game's frame times.
# Reads what timedemo.sh and window_measure.sh wrote into RESULTS (frame.tsv, frame_times.txt,
# window.tsv; any of them may be missing, and is then named as not measured), writes
# RESULTS/frame_times.png with gnuplot and RESULTS/summary.txt, and prints the summary.
#   summary.sh RESULTS [BENCH_SECONDS]
# The goals: the headless frame at most 1.3 x its pixel floor; the window's present path at most
# 1.1 x the bare present loop's processor time per frame, in each renderer at each size; the whole
# bench in under 10 minutes.
set -u

results=$1
elapsed=${2:-}
frame_goal=1.3
window_goal=1.1
bench_goal=600

verdict() { awk -v v="$1" -v goal="$2" 'BEGIN {if (v == "-" || v == "") print "not measured"; else print (v + 0 <= goal + 0 ? "met" : "NOT MET")}'; }

{
    echo "== Bench summary (goal in brackets)"
    if [ -s "$results/frame.tsv" ]; then
        read -r floor mean median < <(sed -n 2p "$results/frame.tsv")
        r=$(awk -v m="$mean" -v f="$floor" 'BEGIN {printf "%.2f", m / f}')
        rm_=$(awk -v m="$median" -v f="$floor" 'BEGIN {printf "%.2f", m / f}')
        printf "headless frame, whole game: mean %.0f us / pixel floor %.0f us = %s x (<= %s): %s; median %s x\n" \
            "$mean" "$floor" "$r" "$frame_goal" "$(verdict "$r" "$frame_goal")" "$rm_"
    else
        echo "headless frame: not measured"
    fi
    if [ -s "$results/window.tsv" ]; then
        echo "window, the present path's processor time per frame against the bare present loop's (<= $window_goal x);"
        echo "  the whole process's beside it (the game draws its frames too):"
        tail -n +2 "$results/window.tsv" | while IFS=$'\t' read -r renderer size g p ratio cg cp cratio rest; do
            printf "  %-9s %-15s %7s us / %7s us = %5s x: %-12s whole process %7s us / %7s us = %5s x\n" \
                "$renderer" "$size" "$g" "$p" "$ratio" "$(verdict "$ratio" "$window_goal")" "$cg" "$cp" "$cratio"
        done
        echo "  (gaps, input latency and start-up against the loop: bench/window_measure.sh's table above)"
    else
        echo "window: not measured"
    fi
    if [ -n "$elapsed" ]; then
        printf "whole bench: %d min %02d s (< %d min): %s\n" $((elapsed / 60)) $((elapsed % 60)) $((bench_goal / 60)) \
            "$(verdict "$elapsed" "$bench_goal")"
    fi
} | tee "$results/summary.txt"

if [ -s "$results/frame_times.txt" ]; then
    if command -v gnuplot >/dev/null 2>&1; then
        floor=$( [ -s "$results/frame.tsv" ] && sed -n 2p "$results/frame.tsv" | cut -f1 || echo 0)
        if gnuplot <<EOF 2>"$results/gnuplot.err"; then
set terminal pngcairo size 1000,450
set output "$results/frame_times.png"
set title "The whole game's demo on the headless back end: every main-loop iteration (after a waiting picture: off the top)"
set xlabel "iteration"
set ylabel "microseconds"
# Iterations that followed a picture waiting for Space run off the top.
set yrange [0:$( awk -v f="$floor" 'BEGIN {print (f > 0 ? f * 3 : "*")}')]
set key top right
plot "$results/frame_times.txt" using 1:2 with lines lw 1 lc rgb "#3366aa" title "iteration", \
     $floor with lines dt 2 lc rgb "#228833" title "pixel floor", \
     $floor * $frame_goal with lines dt 3 lc rgb "#cc3311" title "goal, $frame_goal x the floor"
EOF
            echo "plot of the frame times: $results/frame_times.png"
        else
            echo "no plot: gnuplot failed: $(head -n 3 "$results/gnuplot.err")"
        fi
    else
        echo "no plot: gnuplot is not installed (./setup.sh bench installs gnuplot-nox)"
    fi
else
    echo "no plot: no frame times measured"
fi
