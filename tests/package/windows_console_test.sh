#!/usr/bin/env bash
# The replay tool's words on a console under Wine: a name in Polish and Chinese, in the message
# for a script that is not there, must show as it is (through the console's UTF-16 calls), not
# in the console's code page (which turns "Łukasz 张" into "┼üukasz σ╝╡"); to a pipe the same
# message is its UTF-8 bytes. The console is Wine's own on a terminal (script(1) gives it one).
#   windows_console_test.sh REPLAY_EXE
# Needs WINEPREFIX set to a prefix that is already made (the test works in a copy of its own). Exit code 77 (skipped) without script(1).
set -u
replay=$(realpath "$1")
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }
command -v script >/dev/null || { echo "SKIPPED: script (util-linux) is not installed"; exit 77; }
fail() {
    echo "FAILED: $*"
    exit 1
}
# A prefix of its own, so that it runs beside the other Wine tests.
source "$(dirname "$0")/../support/wine_prefix.sh"
private_wine_prefix
trap remove_private_wine_prefix EXIT
missing='C:\Spiele\Łukasz 张\nope.txt'

# To a pipe: the bytes as they are.
piped=$("$wine" "$replay" "$missing" 2>&1 | tr -d '\r')
[ "$piped" = "cannot read script '$missing'" ] || fail "to a pipe the tool said: $piped"

# To a console: the terminal Wine's console draws on shows the same letters (its cursor moves
# taken out).
shown=$(LANG=C.UTF-8 timeout 60 script -qec "$(printf '%q ' "$wine" "$replay" "$missing")" /dev/null 2>&1 |
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r')
for word in 'Łukasz' '张' 'nope.txt'; do
    grep -qF "$word" <<<"$shown" || fail "the console did not show '$word': $(od -c <<<"$shown" | head -n 5)"
done
echo "PASSED: the replay tool's words show as they are on a console, and are their UTF-8 bytes to a pipe"
