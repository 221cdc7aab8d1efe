#!/usr/bin/env bash
# One command from a fresh Debian machine:
#   ./setup.sh play   install what playing needs, build, generate the artwork and start the game
#   ./setup.sh test   install what testing needs, build and run every test (headless): the release
#                     build, then the Clang build and the GCC build under AddressSanitizer and
#                     UndefinedBehaviorSanitizer, and check that their golden replays agree; then
#                     cross-build the Windows programs and test them under Wine
#   ./setup.sh windows install mingw-w64 and Wine, cross-build the Windows programs into
#                     build-windows/ and pack build-windows/brindlemoor-windows-x86_64.zip
# (also: ./setup.sh deps [play|test], build or bench). Packages come from apt-get, through sudo
# when not root.
set -euo pipefail
cd "$(dirname "$0")"

# Building and playing: the compiler, the window library, and FreeType with the DejaVu fonts for
# the artwork generator.
play_packages=(g++ cmake make pkg-config libsdl2-dev libfreetype-dev fonts-dejavu-core)
# Testing adds GoogleTest and Google Benchmark, Clang for the second compiler, and an X server with
# the tools that drive and read the real window.
test_packages=("${play_packages[@]}" clang googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-apps)
# The Windows programs: the mingw-w64 cross compiler (posix threads) and Wine to run them here.
windows_packages=(g++-mingw-w64-x86-64-posix wine64 wine)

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
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=300 "${missing[@]}"
}

case "${1:-}" in
    deps)
        case "${2:-test}" in
            play) install_missing "${play_packages[@]}" ;;
            windows) install_missing "${play_packages[@]}" && install_missing "${windows_packages[@]}" ;;
            *) install_missing "${test_packages[@]}" ;;
        esac ;;
    play | build) install_missing "${play_packages[@]}" && exec make "$1" ;;
    bench) install_missing "${test_packages[@]}" && exec make bench ;;
    test)
        install_missing "${test_packages[@]}"
        # The Windows stage is skipped, saying why, when these cannot be installed here.
        install_missing "${windows_packages[@]}" || echo "Could not install ${windows_packages[*]}: the Windows tests will be skipped"
        exec make test ;;
    windows)
        install_missing "${play_packages[@]}" && install_missing "${windows_packages[@]}" && exec make windows ;;
    *) echo "usage: ./setup.sh play|test|windows|build|bench|deps [play|test|windows]" >&2; exit 2 ;;
esac
