#!/bin/sh
# Runs a cross-built Windows program on the build machine under Wine, in WINEPREFIX (the test
# programs, and the listing of their tests):
#   wine-run.sh WINE PROGRAM [WORDS...]
# The prefix's Wine server is started first, unless one is running, to stay ten minutes after its
# last program. Debian's Wine starts one that ends with its last program: a test program starting
# just as the one before it ended found that server closing and failed at once ("Connection reset
# by peer"), and each program paid for the whole start of Wine's own again. make test-windows
# ends the server once its tests are done.
# Wine's own programs in the prefix (its services, its device drivers) start with the first
# program of a server's run and stay while a program runs, holding the error output of the one
# that started them: a test's, whose reader (ctest, the listing) waits for the end of it, waited
# minutes. So the first program is one of Wine's own with no output, kept running for those ten
# minutes (reading what never comes), and the others wait until it has started (the lock kept by
# none of the programs).
wine=$1
shift
wineserver="$(dirname "$wine")/wineserver"
(
    flock 9
    keeper=$WINEPREFIX/wine-run.keeper
    if ! { [ -s "$keeper" ] && kill -0 "$(cat "$keeper")" 2>/dev/null; }; then
        "$wineserver" -p600 </dev/null >/dev/null 2>&1 9>&-
        rm -f "$keeper.said" "$keeper.input"
        mkfifo "$keeper.input"
        timeout 600 "$wine" cmd /c "echo started& pause" <>"$keeper.input" >"$keeper.said" 2>/dev/null 9>&- &
        echo $! >"$keeper"
        for _ in $(seq 600); do
            grep -q started "$keeper.said" 2>/dev/null && break
            kill -0 "$(cat "$keeper")" 2>/dev/null || break
            sleep 0.1
        done
    fi
) 9>>"$WINEPREFIX/wine-run.lock"
exec "$wine" "$@"
