#!/usr/bin/env bash
# One command from a fresh Debian machine:
#   ./setup.sh play   install what playing needs, build, generate the artwork and start the game
#   ./setup.sh test   install what testing needs, build and run every test (headless): the release
#                     build, then the Clang build and the GCC build under AddressSanitizer and
#                     UndefinedBehaviorSanitizer, and check that their golden replays agree
# (also: ./setup.sh deps [play|test], build or bench). Packages come from apt-get, through sudo
# when not root.
set -euo pipefail
cd "$(dirname "$0")"

# Building and playing: the compiler, the window library, and FreeType with the DejaVu fonts for
# the artwork generator.
play_packages=(g++ cmake make pkg-config libsdl2-dev libfreetype-dev libpng-dev fonts-dejavu-core)
# Testing adds GoogleTest and Google Benchmark, Clang for the second compiler, and an X server with
# the tools that drive and read the real window.
test_packages=("${play_packages[@]}" clang googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-apps)

install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

case "${1:-}" in
    deps)
        if [ "${2:-test}" = play ]; then install_missing "${play_packages[@]}"; else install_missing "${test_packages[@]}"; fi ;;
    play | build) install_missing "${play_packages[@]}" && exec make "$1" ;;
    test | bench) install_missing "${test_packages[@]}" && exec make "$1" ;;
    *) echo "usage: ./setup.sh play|test|build|bench|deps [play|test]" >&2; exit 2 ;;
esac
