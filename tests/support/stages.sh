#!/usr/bin/env bash
# The summary of make test: each stage's outcome and time from LOG_DIR/*.result (stage.sh), the
# stages that never ran (one they waited for failed), and the whole run's time since START.
#   stages.sh LOG_DIR START STAGE...
set -u
logs=$1
start=$2
shift 2
echo
echo "The test run, $(( $(date +%s) - start )) s in all (each stage's output is in $logs/):"
failed=0
for stage in "$@"; do
    if [ -f "$logs/$stage.result" ]; then
        read -r outcome took <"$logs/$stage.result"
        printf '  %-22s %-7s %5s s\n' "$stage" "$outcome" "$took"
        [ "$outcome" = passed ] || failed=1
    else
        printf '  %-22s %s\n' "$stage" "not run: a stage it waits for failed"
        failed=1
    fi
done
exit $failed
