#!/usr/bin/env bash
# One command from a fresh Debian machine:
#   ./setup.sh play   install what playing needs, build, generate the artwork and start the game
#   ./setup.sh test   install what testing needs, build and run every test (headless): the release
#                     build, then the Clang build and the GCC build under AddressSanitizer and
#                     UndefinedBehaviorSanitizer, and check that their golden replays agree; then the
#                     web build against the native one, and the page in headless Chromium
#   ./setup.sh web    install emscripten (and chromium for the tests), build the native artwork and
#                     the web build in build-web/
#   ./setup.sh serve  serve build-web/ on 127.0.0.1 to play in the browser
# (also: ./setup.sh deps [play|test|web], build or bench). Packages come from apt-get, through sudo
# when not root.
set -euo pipefail
cd "$(dirname "$0")"

# Building and playing: the compiler, the window library, and FreeType with the DejaVu fonts for
# the artwork generator.
play_packages=(g++ cmake make pkg-config libsdl2-dev libfreetype-dev fonts-dejavu-core)
# Testing adds GoogleTest and Google Benchmark, Clang for the second compiler, and an X server with
# the tools that drive and read the real window.
test_packages=("${play_packages[@]}" clang googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-apps)
# The web build: Debian's emscripten (offline, from its own library cache) with node, and python3
# to serve the page; chromium to test the page.
web_packages=("${play_packages[@]}" emscripten nodejs python3)
web_test_packages=(chromium)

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
        case "${2:-test}" in
            play) install_missing "${play_packages[@]}" ;;
            web) install_missing "${web_packages[@]}" "${web_test_packages[@]}" ;;
            *) install_missing "${test_packages[@]}" ;;
        esac ;;
    play | build) install_missing "${play_packages[@]}" && exec make "$1" ;;
    web) install_missing "${web_packages[@]}" "${web_test_packages[@]}" && exec make web ;;
    serve) exec make serve ;;
    test)
        install_missing "${test_packages[@]}"
        # The web tests are skipped, saying so, where these cannot be installed.
        install_missing "${web_packages[@]}" || echo "setup.sh: emscripten could not be installed; the web tests will be skipped"
        install_missing "${web_test_packages[@]}" || echo "setup.sh: chromium could not be installed; the page test will be skipped"
        exec make test ;;
    bench) install_missing "${test_packages[@]}" && exec make bench ;;
    *) echo "usage: ./setup.sh play|test|web|serve|build|bench|deps [play|test|web]" >&2; exit 2 ;;
esac
