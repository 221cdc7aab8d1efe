#!/usr/bin/env bash
# One command from a fresh Debian machine:
#   ./setup.sh play   install what playing needs, build, generate the artwork and start the game
#   ./setup.sh test   install what testing needs, build and run every test (headless): the release
#                     build, then the Clang build and the GCC build under AddressSanitizer and
#                     UndefinedBehaviorSanitizer, check that their golden replays agree, and test
#                     the Debian package
#   ./setup.sh package  build the Debian package, build-package/brindlemoor_VERSION_ARCH.deb
# (also: ./setup.sh deps [play|test], build or bench). Packages come from apt-get, through sudo
# when not root.
set -euo pipefail
cd "$(dirname "$0")"

# Building and playing: the compiler, the window library, and FreeType with the DejaVu fonts for
# the artwork generator, libpng for the icons and the screenshot it writes.
play_packages=(g++ cmake make pkg-config libsdl2-dev libfreetype-dev fonts-dejavu-core libpng-dev)
# The Debian package: dpkg-shlibdeps (and file, which CPack asks) for its dependencies, and the
# checkers of the package, the menu entry and the metainfo.
package_packages=("${play_packages[@]}" dpkg-dev file lintian desktop-file-utils appstream)
# Testing adds GoogleTest and Google Benchmark, Clang for the second compiler, and an X server with
# the tools that drive and read the real window.
test_packages=("${package_packages[@]}" clang googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils)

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
    package) install_missing "${package_packages[@]}" && exec make package ;;
    test | bench) install_missing "${test_packages[@]}" && exec make "$1" ;;
    *) echo "usage: ./setup.sh play|test|build|bench|package|deps [play|test]" >&2; exit 2 ;;
esac
