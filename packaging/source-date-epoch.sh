#!/bin/sh
# The time stamp every file in the packages carries, so that the same sources give the same bytes:
# SOURCE_DATE_EPOCH when it is set, else the time of the last commit, else (a source tree outside
# git) a fixed time, the noon of the first release.
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
else
    git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null || echo 1797595200
fi
