#!/usr/bin/env bash
# The bench at a glance: each figure against its goal, and the plot of every iteration of random
# play and of the whole game. Reads what timedemo.sh and window_measure.sh wrote into RESULTS
# (frame.tsv, frame_times_*.txt, window.tsv, startup.tsv; any of them may be missing, and is then
# named as not measured), writes RESULTS/frame_times.png with gnuplot and RESULTS/summary.txt, and
# prints the summary. Ends with exit code 1 when the plot could not be drawn.
#   summary.sh RESULTS [BENCH_SECONDS]
# The goals: the headless frame at most 1.0 x the pixel floor measured beside it, in random play
# and in the whole game; in every renderer at every size, the window's present path at most 1.1 x
# the bare present loop's processor time per frame, the whole process at most 1.2 x, and 60
# presents a second; start-up to the title at most 1.2 x a bare window's two presents, with and
# without a sound device; the whole bench in under 10 minutes.
set -u

results=$1
elapsed=${2:-}
frame_goal=1.0
present_goal=1.1
cpu_goal=1.2
rate_goal=59.4   # 60 a second, to within 1 %
startup_goal=1.2
bench_goal=600

verdict() { awk -v v="$1" -v goal="$2" 'BEGIN {if (v == "-" || v == "") print "not measured"; else print (v + 0 <= goal + 0 ? "met" : "NOT MET")}'; }
at_least() { awk -v v="$1" -v goal="$2" 'BEGIN {if (v == "-" || v == "") print "not measured"; else print (v + 0 >= goal + 0 ? "met" : "NOT MET")}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-" || a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.2f", a / b}'; }

{
    echo "== Bench summary (goal in brackets)"
    if [ -s "$results/frame.tsv" ]; then
        echo "headless frame, the mean iteration against the pixel floor measured in the same process (<= $frame_goal x):"
        tail -n +2 "$results/frame.tsv" | while IFS=$'\t' read -r scene floor_mean floor_median mean median slowest; do
            r=$(ratio "$mean" "$floor_mean")
            printf "  %-12s mean %4.0f us / floor %4.0f us = %s x: %-12s median %4.0f / %4.0f us = %s x, slowest %4.0f us\n" \
                "$scene" "$mean" "$floor_mean" "$r" "$(verdict "$r" "$frame_goal")" "$median" "$floor_median" \
                "$(ratio "$median" "$floor_median")" "$slowest"
        done
    else
        echo "headless frame: not measured"
    fi
    if [ -s "$results/window.tsv" ]; then
        echo "window against the bare present loop, processor time per frame: the present path (<= $present_goal x),"
        echo "  the whole process (<= $cpu_goal x; the game draws its frames too), presents a second (60),"
        echo "  a key press to the changed picture (no goal; the loop's for comparison):"
        tail -n +2 "$results/window.tsv" | while IFS=$'\t' read -r renderer shown size pg pp pr cg cp cr _ _ _ _ _ _ lg lp lr rg rp _; do
            [ "$renderer" = default ] && renderer="default ($shown)"
            printf "  %-18s %-15s present %5s x: %-12s whole %5s x: %-12s %5s a second: %-12s key %6s / %6s ms\n" \
                "$renderer" "$size" "$pr" "$(verdict "$pr" "$present_goal")" "$cr" "$(verdict "$cr" "$cpu_goal")" \
                "$rg" "$(at_least "$rg" "$rate_goal")" "$lg" "$lp"
        done
        echo "  (the figures themselves: bench/window_measure.sh's table above)"
    else
        echo "window: not measured"
    fi
    if [ -s "$results/startup.tsv" ]; then
        echo "start-up to the title picture against a bare window's two presents (<= $startup_goal x):"
        tail -n +2 "$results/startup.tsv" | while IFS=$'\t' read -r renderer shown with without bare rwith rwithout; do
            [ "$renderer" = default ] && renderer="default ($shown)"
            printf "  %-18s with sound %6s ms = %5s x: %-12s without %6s ms = %5s x: %-12s (bare window %s ms)\n" \
                "$renderer" "$with" "$rwith" "$(verdict "$rwith" "$startup_goal")" "$without" "$rwithout" \
                "$(verdict "$rwithout" "$startup_goal")" "$bare"
        done
    else
        echo "start-up: not measured"
    fi
    if [ -n "$elapsed" ]; then
        printf "whole bench: %d min %02d s (< %d min): %s\n" $((elapsed / 60)) $((elapsed % 60)) $((bench_goal / 60)) \
            "$(verdict "$elapsed" "$bench_goal")"
    fi
} | tee "$results/summary.txt"

# The plot: every iteration of each scene, with the pixel floor of its own run, which is the goal.
plots=()
for scene in random_play whole_game; do
    [ -s "$results/frame_times_$scene.txt" ] || continue
    floor=$(awk -F'\t' -v s="$scene" '$1 == s {print $2}' "$results/frame.tsv" 2>/dev/null)
    plots+=("$scene ${floor:-0}")
done
if [ ${#plots[@]} -eq 0 ]; then
    echo "no plot: no frame times measured"
    exit 1
fi
if ! command -v gnuplot >/dev/null 2>&1; then
    echo "no plot: gnuplot is not installed (./setup.sh bench installs gnuplot-nox)"
    exit 1
fi
{
    echo "set terminal pngcairo size 1000,$(( 300 * ${#plots[@]} + 60 ))"
    echo "set output \"$results/frame_times.png\""
    echo "set multiplot layout ${#plots[@]},1 title \"Every main-loop iteration on the headless device (after a waiting picture: off the top)\""
    echo "set xlabel \"iteration\""
    echo "set ylabel \"microseconds\""
    echo "set key top right"
    for entry in "${plots[@]}"; do
        set -- $entry
        echo "set title \"${1//_/ }\""
        echo "set yrange [0:$(awk -v f="$2" 'BEGIN {print (f > 0 ? f * 2 : "*")}')]"
        echo "plot \"$results/frame_times_$1.txt\" using 1:2 with lines lw 1 lc rgb \"#3366aa\" title \"iteration\", \\"
        echo "     $2 * $frame_goal with lines dt 2 lw 2 lc rgb \"#cc3311\" title \"goal: $frame_goal x the pixel floor of this run\""
    done
    echo "unset multiplot"
} >"$results/frame_times.gnuplot"
if gnuplot "$results/frame_times.gnuplot" 2>"$results/gnuplot.err"; then
    echo "plot of the frame times: $results/frame_times.png"
else
    echo "no plot: gnuplot failed: $(head -n 3 "$results/gnuplot.err")"
    exit 1
fi
