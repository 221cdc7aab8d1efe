#!/usr/bin/env bash
# The web build's game against the native one: every golden replay and every demo script is played
# by the native replay tool and by the node one, each in a folder of its own, and the two must
# agree byte for byte: the exit code, the whole trace, the messages, and every frame dumped. So
# must a start without artwork and one that finds it through BRINDLEMOOR_ROOT.
#
#   tests/devices/web/compare_replays.sh NATIVE_REPLAY WEB_REPLAY_JS [SCRIPT...]
set -uo pipefail
source "$(dirname "$0")/../../support/trace_difference.sh"

if [ $# -lt 2 ]; then
    echo "usage: tests/devices/web/compare_replays.sh NATIVE_REPLAY WEB_REPLAY_JS [SCRIPT...]" >&2
    exit 2
fi
native=$(realpath "$1")
web=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
artwork=$(dirname "$native")/artwork
for tool in "$native" "$web"; do
    [ -f "$tool" ] || { echo "compare_replays: no such program: $tool" >&2; exit 2; }
done
[ -d "$artwork" ] || { echo "compare_replays: no artwork beside the native tool: $artwork" >&2; exit 2; }
if [ $# -eq 0 ]; then set -- "$source_dir"/tests/golden/*.script "$source_dir"/tests/shell/scripts/*.script "$source_dir"/demos/*.demo; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
printf 'dump title.bmp\nclose\n' > "$work/title.script"

# Runs one build's tool in its own folder: out, err and rc beside the dumps.
#   play FOLDER ENV_ASSIGNMENT... -- COMMAND...
play() {
    local folder=$1 environment=()
    shift
    while [ "$1" != "--" ]; do environment+=("$1"); shift; done
    shift
    mkdir -p "$folder"
    (cd "$folder" && env "${environment[@]}" "$@" >"$folder.out" 2>"$folder.err"; echo $? >"$folder.rc")
}

# Why the two runs in CASE_DIR differ; nothing when they agree.
difference() {
    local case_dir=$1 script=$2 part file
    for part in rc out err; do
        if ! cmp -s "$case_dir/native.$part" "$case_dir/web.$part"; then
            if [ "$part" = out ]; then
                echo "the trace differs (native against node) at $(trace_difference "$case_dir/native.out" "$case_dir/web.out")"
            else
                echo "the $part differs: $(diff "$case_dir/native.$part" "$case_dir/web.$part" | sed -n 2p | cut -c1-160)"
            fi
            return
        fi
    done
    local native_files web_files
    native_files=$(cd "$case_dir/native" && find . -type f | sort)
    web_files=$(cd "$case_dir/web" && find . -type f | sort)
    if [ "$native_files" != "$web_files" ]; then
        echo "different files dumped: native [$(echo $native_files)] web [$(echo $web_files)]"
    elif [ -z "$native_files" ] && grep -q '^dump' "$script" && [ "$(cat "$case_dir/native.rc")" = 0 ]; then
        echo "no frame dumped"
    else
        for file in $native_files; do
            if ! cmp -s "$case_dir/native/$file" "$case_dir/web/$file"; then
                echo "frame ${file#./} differs: $(cmp "$case_dir/native/$file" "$case_dir/web/$file" 2>&1 | head -1)"
                return
            fi
        done
    fi
}

passed=0
failed=0
# compare NAME SCRIPT ENV_ASSIGNMENT... -- TOOL_WORDS...
compare() {
    local name=$1 script=$2
    shift 2
    local environment=()
    while [ "$1" != "--" ]; do environment+=("$1"); shift; done
    shift
    local case_dir="$work/${name//\//_}"
    play "$case_dir/native" "${environment[@]}" -- "$native" "$@" --trace "$script"
    play "$case_dir/web" "${environment[@]}" -- node "$web" "$@" --trace "$script"
    local why
    why=$(difference "$case_dir" "$script")
    if [ -z "$why" ]; then
        passed=$((passed + 1))
        echo "same   $name (exit $(cat "$case_dir/native.rc"), $(grep -c '^tick' "$case_dir/native.out") iterations, $(cd "$case_dir/native" && find . -type f | wc -l) frames)"
    else
        failed=$((failed + 1))
        echo "DIFFER $name: $why"
    fi
}

for script in "$@"; do
    script=$(realpath "$script")
    compare "$(basename "$(dirname "$script")")/$(basename "$script")" "$script" --
done
compare "no artwork" "$work/title.script" -- --root "$work/empty"
compare "artwork from BRINDLEMOOR_ROOT" "$work/title.script" "BRINDLEMOOR_ROOT=$artwork" -- --root "$work/empty"
echo "web-replays: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
