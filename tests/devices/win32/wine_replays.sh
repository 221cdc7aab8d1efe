#!/usr/bin/env bash
# The Windows replay tool under Wine plays every golden replay and the whole-game demo exactly as
# the Linux one does: the same trace, byte for byte, and the same dumped frames, byte for byte.
#   wine_replays.sh WINDOWS_REPLAY_EXE LINUX_REPLAY SCRIPT...
# Needs WINEPREFIX set to a prefix that is already made (the caller makes it once per run).
set -u
source "$(dirname "$0")/../../support/trace_difference.sh"

windows_replay=$(realpath "$1")
linux_replay=$(realpath "$2")
shift 2
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }
# The prefix is the unit tests' own, its Wine server kept as it is for them.
run_wine=(sh "$(dirname "$0")/../../../cmake/wine-run.sh" "$wine")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
count=0

for script in "$@"; do
    script=$(realpath "$script")
    count=$((count + 1))
    name="$count-$(basename "$script" .script)"
    mkdir -p "$work/$name/linux" "$work/$name/windows"
    # Each run in its own empty folder, where its dumps land; the artwork is found beside each
    # program (build/artwork, build-windows/artwork).
    (cd "$work/$name/linux" && "$linux_replay" --trace "$script" >trace 2>errors)
    linux_status=$?
    (cd "$work/$name/windows" && "${run_wine[@]}" "$windows_replay" --trace "$script" >trace 2>errors)
    windows_status=$?
    problem=""
    expected="${script%.script}.trace"
    if [ "$windows_status" != "$linux_status" ]; then
        problem="exit code $windows_status on Windows, $linux_status on Linux"
    elif ! cmp -s "$work/$name/linux/trace" "$work/$name/windows/trace"; then
        problem="the traces differ (Linux against Windows) at $(trace_difference "$work/$name/linux/trace" "$work/$name/windows/trace")"
    elif [ -e "$expected" ] && ! cmp -s "$expected" "$work/$name/windows/trace"; then
        problem="the trace is not the one in $(basename "$expected"): $(trace_difference "$expected" "$work/$name/windows/trace")"
    else
        for frame in "$work/$name/linux"/*.bmp; do
            [ -e "$frame" ] || continue
            other="$work/$name/windows/$(basename "$frame")"
            if [ ! -e "$other" ]; then
                problem="the Windows run did not dump $(basename "$frame")"
                break
            fi
            if ! cmp -s "$frame" "$other"; then
                problem="$(basename "$frame") differs: $(cmp "$frame" "$other" 2>&1 | head -n 1)"
                break
            fi
        done
        extra=$(cd "$work/$name/windows" && ls *.bmp 2>/dev/null | wc -l)
        linux_count=$(cd "$work/$name/linux" && ls *.bmp 2>/dev/null | wc -l)
        [ -z "$problem" ] && [ "$extra" != "$linux_count" ] && problem="$extra frames dumped on Windows, $linux_count on Linux"
    fi
    if [ -n "$problem" ]; then
        echo "FAILED: $name: $problem"
        [ -s "$work/$name/windows/errors" ] && sed 's/^/  windows stderr: /' "$work/$name/windows/errors" | head -n 5
        failures=$((failures + 1))
    else
        frames=$(cd "$work/$name/linux" && ls *.bmp 2>/dev/null | wc -l)
        echo "same on Windows: $(basename "$script") ($(wc -l <"$work/$name/linux/trace") trace lines, $frames frames)"
    fi
done

[ "$failures" = 0 ] || exit 1
echo "PASSED: the Windows replay tool under Wine matches the Linux one on every replay"
