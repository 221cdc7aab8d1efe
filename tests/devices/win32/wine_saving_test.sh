#!/usr/bin/env bash
# What the Windows tools write, and what they say about it, under Wine: the same words and exit
# codes as on Linux, and line feeds alone at the ends of lines.
#   1. the demo program numbers a trace whose name is taken inside a folder with a dot in its name
#      (dot.dir\trace-0001, never dot-0001.dir\trace), and its messages end in LF;
#   2. its --max-iterations error quotes the value;
#   3. the replay tool refuses to dump a frame over a file that is no picture, and tells a missing
#      folder for --audio, in Linux's words;
#   4. on a full disk (a small file system, where this machine lets the test mount one) a frame dump
#      and --audio are told as "No space left on device", and nothing is left behind.
#   wine_saving_test.sh REPLAY_EXE DEMO_EXE
# Needs WINEPREFIX set to a prefix that is already made.
set -u
source "$(dirname "$0")/../../support/wine_prefix.sh"
replay=$(realpath "$1")
demo=$(realpath "$2")
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] || { echo "FAILED: WINEPREFIX names no Wine prefix"; exit 1; }

work=$(mktemp -d)
small=""
cleanup() {
    [ -n "$small" ] && umount "$small" 2>/dev/null
    remove_private_wine_prefix
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
# A prefix of its own: no Wine server from a program with a display shows the demo program's
# window there (these run where no window can open).
private_wine_prefix
cd "$work" || fail "cannot enter $work"
# A Linux path as the Windows programs name it (Wine's drive Z: is the root).
windows_path() { echo "Z:$1" | tr / '\\'; }
# run OUT ERR PROGRAM WORDS...: under Wine, without a display (no window opens); sets status.
run() {
    local out=$1 err=$2
    shift 2
    (unset DISPLAY; timeout 120 "$wine" "$@" >"$out" 2>"$err")
    status=$?
}
no_carriage_returns() {
    for f in "$@"; do
        if grep -q $'\r' "$f"; then fail "$f has a carriage return: $(od -c "$f" | head -n 3)"; fi
    done
}

printf '# brindlemoor demo 1\n# game words:\ntick\nclose\n# final tick 1 pos\n' >ok.demo
mkdir dot.dir
: >dot.dir/trace
run play.out play.err "$demo" play ok.demo --trace 'dot.dir\trace'
[ "$status" = 1 ] || fail "demo play with no display ended with $status, not 1"
grep -qx 'demo: trace to dot.dir\\trace-0001 (dot.dir\\trace exists)' play.out || fail "the trace's new name: $(cat play.out)"
[ "$(ls -A dot.dir)" = trace ] || fail "a trace of a play that never started was left: $(ls -A dot.dir)"
run bound.out bound.err "$demo" play ok.demo --max-iterations 12x
[ "$status" = 2 ] || fail "a bad --max-iterations ended with $status, not 2"
[ "$(head -n 1 bound.err)" = "brindlemoor-demo: --max-iterations needs a count from 1 to 4294967295, not '12x'" ] ||
    fail "the --max-iterations error: $(head -n 1 bound.err)"
no_carriage_returns play.out play.err bound.out bound.err
echo "the demo program numbered the trace in dot.dir, quoted the bad count, and ended its lines with LF alone"

printf 'my notes\n' >notes.txt
printf 'press space\ntick 2\ndump notes.txt\n' >dump.script
run dump.out dump.err "$replay" dump.script
[ "$status" = 2 ] || fail "a dump over notes.txt ended with $status, not 2"
[ "$(cat dump.err)" = "dump.script:3: couldn't write the frame to 'notes.txt' (a file that is not a BMP or PNG picture, which a picture never replaces)" ] ||
    fail "the refused dump: $(cat dump.err)"
[ "$(cat notes.txt)" = "my notes" ] || fail "notes.txt was changed"
printf 'press space\ntick 5\n' >short.script
run audio.out audio.err "$replay" --audio 'missing\run.wav' short.script
[ "$status" = 2 ] || fail "--audio into a missing folder ended with $status, not 2"
[ "$(cat audio.err)" = "brindlemoor-replay: --audio: cannot write 'missing\\x5Crun.wav' (No such file or directory)" ] ||
    fail "--audio into a missing folder: $(cat audio.err)"
no_carriage_returns dump.out dump.err audio.out audio.err
echo "the replay tool kept notes.txt and told a missing folder in Linux's words"

mkdir small
if ! mount -t tmpfs -o size=64k tmpfs small 2>/dev/null; then
    echo "SKIPPED: a full disk: no small file system can be mounted here"
    echo "PASSED: the Windows tools' files and messages"
    exit 0
fi
small="$work/small"
disk=$(windows_path "$small")
printf 'press space\ntick 2\ndump %s\\frame.bmp\n' "$disk" >full.script
run full.out full.err "$replay" full.script
[ "$status" = 2 ] || fail "a dump onto a full disk ended with $status, not 2"
grep -q "(No space left on device)$" full.err || fail "a dump onto a full disk: $(cat full.err)"
printf 'press space\ntick 200\n' >long.script
run long.out long.err "$replay" --audio "$disk\\run.wav" long.script
[ "$status" = 2 ] || fail "--audio onto a full disk ended with $status, not 2"
grep -q "(No space left on device)$" long.err || fail "--audio onto a full disk: $(cat long.err)"
[ -z "$(ls -A "$small")" ] || fail "the full disk was left holding $(ls -A "$small")"
echo "a frame dump and --audio onto a full disk were told as such and left nothing"
echo "PASSED: the Windows tools' files and messages"
