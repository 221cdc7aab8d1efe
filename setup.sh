#!/usr/bin/env bash
# One command from a fresh Debian machine:
#   ./setup.sh play   install what playing needs, build, generate the artwork and start the game
#   ./setup.sh test   install what testing needs, build and run every test (headless): the release
#                     build, then the Clang build and the GCC build under AddressSanitizer and
# (also: ./setup.sh deps [play|test|windows|web], build or bench). Packages come from apt-get, through sudo
# when not root.
set -euo pipefail
cd "$(dirname "$0")"

# Building and playing: the compiler, the window library, and FreeType with the DejaVu fonts for
# the artwork generator, libpng for the icons, screenshots and frame dumps.
play_packages=(g++ cmake make pkg-config libsdl2-dev libfreetype-dev libpng-dev fonts-dejavu-core)
# The Debian package: dpkg-shlibdeps (and file, which CPack asks) for its dependencies, and the
# checkers of the package, the menu entry and the metainfo.
package_packages=("${play_packages[@]}" dpkg-dev file lintian desktop-file-utils appstream)
# Testing adds GoogleTest and Google Benchmark, Clang (the second compiler, and libFuzzer's runtime)
# and an X server with a window manager that pings and the tools that drive and read the window.
test_packages=("${package_packages[@]}" clang libclang-rt-dev googletest libgtest-dev libbenchmark-dev
               libx11-dev xvfb xdotool x11-apps x11-utils openbox wmctrl)
# The Windows programs: the mingw-w64 cross compiler (posix threads) and Wine to run them here.
windows_packages=(g++-mingw-w64-x86-64-posix wine64 wine)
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
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=300 "${missing[@]}"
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


case "${1:-}" in
    deps)
        case "${2:-test}" in
            play) install_missing "${play_packages[@]}" ;;
            windows) install_missing "${play_packages[@]}" && install_missing "${windows_packages[@]}" ;;
            web) install_missing "${web_packages[@]}" "${web_test_packages[@]}" ;;
            *) install_missing "${test_packages[@]}" ;;
        esac ;;
    play | build) install_missing "${play_packages[@]}" && exec make "$1" ;;
    test)
        install_missing "${test_packages[@]}"
        # The Windows and web stages are skipped, saying why, when these cannot be installed here.
        install_missing "${windows_packages[@]}" || echo "Could not install ${windows_packages[*]}: the Windows tests will be skipped"
        install_missing "${web_packages[@]}" || echo "setup.sh: emscripten could not be installed; the web tests will be skipped"
        install_missing "${web_test_packages[@]}" || echo "setup.sh: chromium could not be installed; the page test will be skipped"
        make test && run_fuzz 30 ;;
    bench | test-release | test-clang | test-sanitize) install_missing "${test_packages[@]}" && exec make "$1" ;;
    sanitize) install_missing "${test_packages[@]}" && exec make test-sanitize ;;
    package) install_missing "${package_packages[@]}" && exec make package ;;
    windows)
        install_missing "${play_packages[@]}" && install_missing "${windows_packages[@]}" && exec make windows ;;
    web) install_missing "${web_packages[@]}" "${web_test_packages[@]}" && exec make web ;;
    serve) exec make serve ;;
    fuzz) install_missing "${test_packages[@]}" && run_fuzz "${2:-60}" ;;
    *) echo "usage: ./setup.sh play|test|windows|web|serve|build|bench|package|deps [play|test|windows|web]|sanitize|fuzz [SECONDS]" >&2; exit 2 ;;
esac
