#!/usr/bin/env bash
# One stage of make test: runs the command with all its output in LOG_DIR/NAME.log, says how the
# stage ended and how long it took (with the lines in which it skipped something), and shows the
# whole log when it failed. LOG_DIR/NAME.result keeps the outcome for the summary (stages.sh).
#   stage.sh NAME LOG_DIR COMMAND...
set -u
name=$1
logs=$2
shift 2
mkdir -p "$logs"
log=$logs/$name.log
start=$(date +%s)
"$@" </dev/null >"$log" 2>&1
status=$?
took=$(( $(date +%s) - start ))
if [ "$status" = 0 ]; then
    echo "passed $took" >"$logs/$name.result"
    echo "== $name: passed in $took s"
    grep -h 'SKIPPED' "$log" | sed 's/^/   /'
else
    echo "FAILED $took" >"$logs/$name.result"
    echo "== $name: FAILED after $took s (exit code $status); its output ($log):"
    cat "$log"
    echo "== end of $name's output"
fi
exit "$status"
