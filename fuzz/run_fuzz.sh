#!/usr/bin/env bash
# Runs every fuzz target the build lists (BUILD_FUZZ/fuzz/targets.txt: a target's name and the
# folder of its seeds, a line each) at once, each for SECONDS, on its corpus in
# BUILD_FUZZ/fuzz/corpus/TARGET: the seeds (build-fuzz's own artwork, the test scripts) and the
# regression corpus, replayed first. Each target's output goes to BUILD_FUZZ/fuzz/TARGET.log,
# shown when it fails. An input that breaks a reader is copied into fuzz/regression/TARGET, where
# the ordinary test run replays it from then on.
#   fuzz/run_fuzz.sh SECONDS BUILD_FUZZ
set -u
seconds=$1
build=$2
cd "$(dirname "$0")/.." || exit 2
[ -s "$build/fuzz/targets.txt" ] || { echo "FAILED: no fuzz targets listed in $build/fuzz/targets.txt"; exit 1; }

targets=()
declare -A pids
while read -r -u 3 target seeds; do
    targets+=("$target")
    corpus=$build/fuzz/corpus/$target crashes=$build/fuzz/crashes/$target
    mkdir -p "$corpus" "$crashes" "fuzz/regression/$target"
    [ -z "$seeds" ] || cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    "$build/fuzz/brindlemoor-fuzz-$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$corpus" "fuzz/regression/$target" >"$build/fuzz/$target.log" 2>&1 &
    pids[$target]=$!
done 3<"$build/fuzz/targets.txt"
echo "fuzzing ${targets[*]} at once for $seconds s"

status=0
for target in "${targets[@]}"; do
    if wait "${pids[$target]}"; then
        echo "the $target reader: $(grep -m 1 '^Done ' "$build/fuzz/$target.log" || echo done)"
    else
        status=1
        cat "$build/fuzz/$target.log"
        cp "$build/fuzz/crashes/$target"/* "fuzz/regression/$target"/ 2>/dev/null || true
        echo "FAILED: the $target reader; its input is now in fuzz/regression/$target (commit it with the fix)"
    fi
done
exit $status
