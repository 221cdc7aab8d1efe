#!/usr/bin/env bash
# One command from a fresh Debian machine:
#   ./setup.sh play   install what is missing, build, generate the artwork and start the game
#   ./setup.sh test   install what is missing, build and run every test (headless)
#   ./setup.sh fuzz [SECONDS]   build the fuzz targets with Clang in build-fuzz/ and run each for
#                               SECONDS (60 unless told); a crash is kept in fuzz/regression/
#   ./setup.sh sanitize         build with AddressSanitizer and UndefinedBehaviorSanitizer in
#                               build-sanitize/ and run every test there
# (also: ./setup.sh deps, build or bench). Packages come from apt-get, through sudo when not root.
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake make pkg-config libsdl2-dev libfreetype-dev fonts-dejavu-core
          googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils openbox wmctrl
          clang libclang-rt-dev)

install_missing() {
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# Seeds from the generated artwork and the test scripts, the regression corpus replayed first;
# each target runs for the given time. A crash's input is copied into fuzz/regression/TARGET, where
# the ordinary test run replays it from then on.
run_fuzz() {
    local seconds=${1:-60} target status=0
    case "$seconds" in '' | *[!0-9]*) echo "usage: ./setup.sh fuzz [SECONDS]" >&2; exit 2 ;; esac
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build --target artwork >/dev/null
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLEMOOR_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j "$(nproc)" --target brindlemoor-fuzz-bitmap brindlemoor-fuzz-font brindlemoor-fuzz-script
    declare -A seeds=([bitmap]=build/artwork/BITMAPS [font]=build/artwork/FONTS [script]=tests/shell/scripts)
    for target in bitmap font script; do
        local corpus=build-fuzz/fuzz/corpus/$target crashes=build-fuzz/fuzz/crashes/$target
        mkdir -p "$corpus" "$crashes" "fuzz/regression/$target"
        cp -n "${seeds[$target]}"/* "$corpus"/ 2>/dev/null || true
        echo "== fuzzing the $target reader for $seconds s"
        if ! "build-fuzz/fuzz/brindlemoor-fuzz-$target" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$crashes/" "$corpus" "fuzz/regression/$target"; then
            status=1
            cp "$crashes"/* "fuzz/regression/$target"/ 2>/dev/null || true
            echo "The $target reader failed; its input is now in fuzz/regression/$target (commit it with the fix)"
        fi
    done
    return $status
}

run_sanitized_tests() {
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    cmake --build build-sanitize -j "$(nproc)"
    export LSAN_OPTIONS="suppressions=$PWD/tests/system_library_leaks.supp"
    cd build-sanitize && ctest --output-on-failure -j "$(nproc)"
}

case "${1:-}" in
    deps) install_missing ;;
    sanitize) install_missing && run_sanitized_tests ;;
    fuzz) install_missing && run_fuzz "${2:-60}" ;;
    play | test | build | bench) install_missing && exec make "$1" ;;
    *) echo "usage: ./setup.sh play|test|build|bench|deps|sanitize|fuzz [SECONDS]" >&2; exit 2 ;;
esac
