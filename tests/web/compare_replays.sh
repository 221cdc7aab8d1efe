#!/usr/bin/env bash
# The web build's game against the native one: every golden replay and every demo script is played
# by the native replay tool and by the node one, each in a folder of its own, and the two must
# agree byte for byte: the exit code, the whole trace, the messages, and every frame dumped.
#
#   tests/web/compare_replays.sh NATIVE_REPLAY WEB_REPLAY_JS [SCRIPT...]
set -uo pipefail

if [ $# -lt 2 ]; then
    echo "usage: tests/web/compare_replays.sh NATIVE_REPLAY WEB_REPLAY_JS [SCRIPT...]" >&2
    exit 2
fi
native=$(realpath "$1")
web=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$(dirname "$here")")
for tool in "$native" "$web"; do
    [ -f "$tool" ] || { echo "compare_replays: no such program: $tool" >&2; exit 2; }
done
if [ $# -eq 0 ]; then set -- "$source_dir"/tests/golden/*.script "$source_dir"/tests/shell/scripts/*.script; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one build's tool over a script in its own folder: out, err and rc beside the dumps.
play() {
    local folder=$1 script=$2
    shift 2
    mkdir -p "$folder"
    (cd "$folder" && "$@" --trace "$script" >../"$(basename "$folder")".out 2>../"$(basename "$folder")".err; echo $? >../"$(basename "$folder")".rc)
}

passed=0
failed=0
for script in "$@"; do
    script=$(realpath "$script")
    name=$(basename "$(dirname "$script")")/$(basename "$script" .script)
    case_dir="$work/${name//\//_}"
    play "$case_dir/native" "$script" "$native"
    play "$case_dir/web" "$script" node "$web"
    why=""
    for part in rc out err; do
        if ! cmp -s "$case_dir/native.$part" "$case_dir/web.$part"; then
            why="the $part differs: $(diff "$case_dir/native.$part" "$case_dir/web.$part" | sed -n 2p | cut -c1-160)"
            break
        fi
    done
    if [ -z "$why" ]; then
        native_files=$(cd "$case_dir/native" && find . -type f | sort)
        web_files=$(cd "$case_dir/web" && find . -type f | sort)
        if [ "$native_files" != "$web_files" ]; then
            why="different files dumped: native [$(echo $native_files)] web [$(echo $web_files)]"
        elif [ -z "$native_files" ] && grep -q '^dump' "$script"; then
            why="no frame dumped"
        else
            for file in $native_files; do
                if ! cmp -s "$case_dir/native/$file" "$case_dir/web/$file"; then
                    why="frame ${file#./} differs: $(cmp "$case_dir/native/$file" "$case_dir/web/$file" 2>&1 | head -1)"
                    break
                fi
            done
        fi
    fi
    if [ -z "$why" ]; then
        passed=$((passed + 1))
        echo "same   $name ($(grep -c '^tick' "$case_dir/native.out") iterations, $(cd "$case_dir/native" && find . -type f | wc -l) frames)"
    else
        failed=$((failed + 1))
        echo "DIFFER $name: $why"
    fi
done
echo "web-replays: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
