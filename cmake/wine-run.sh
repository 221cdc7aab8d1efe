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
# program a server runs and stay with the server, holding that program's output: a test program's
# listing, whose reader waits for the end of it, would have waited the ten minutes. So a new
# server's first program is one of Wine's own with nothing to hold, run while the others wait (the
# lock kept by none of them).
wine=$1
shift
wineserver="$(dirname "$wine")/wineserver"
(
    flock 9
    if "$wineserver" -p600 </dev/null >/dev/null 2>&1 9>&-; then
        "$wine" cmd /c exit </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>>"$WINEPREFIX/wine-run.lock"
exec "$wine" "$@"
