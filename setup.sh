#!/usr/bin/env bash
# One command from a fresh Debian machine:
#   ./setup.sh play   install what is missing, build, generate the artwork and start the game
#   ./setup.sh test   install what is missing, build and run every test (headless)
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

case "${1:-}" in
    deps) install_missing ;;
    play | test | build | bench) install_missing && exec make "$1" ;;
    *) echo "usage: ./setup.sh play|test|build|bench|deps" >&2; exit 2 ;;
esac
