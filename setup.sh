#!/usr/bin/env bash
# One command from a fresh Debian machine; each installs what it needs first:
#   ./setup.sh play      build, generate the artwork and start the game
#   ./setup.sh build     the same without starting it
#   ./setup.sh test      every test (headless): the release build, the Clang build and the GCC build
#                        under AddressSanitizer and UndefinedBehaviorSanitizer, the golden replays
#                        compared between them, the Debian packages (amd64 and arm64, with
#                        autopkgtest and reprotest), the arm64 build under qemu-user, the Windows build under
#                        Wine, the web build under node and in headless Chromium; then the fuzz
#                        targets for 20 s each (what .ci/run runs)
#   ./setup.sh check     the quick everyday check: build, then every test that needs no window,
#                        Wine or browser
#   ./setup.sh test-release | test-clang | test-sanitize | sanitize   one of the three test builds
#   ./setup.sh bench     the benchmarks, the soak and the window measurements
#   ./setup.sh package [arm64]   the Debian packages (dpkg-buildpackage), for this machine's
#                        architecture, or cross-built for arm64 (which alone adds arm64 to dpkg)
#   ./setup.sh windows   the Windows programs and their zip (cross-built with mingw-w64)
#   ./setup.sh web       the WebAssembly build; ./setup.sh serve serves the page on 127.0.0.1
#   ./setup.sh fuzz [SECONDS]   each fuzz target for SECONDS (60 unless told)
#   ./setup.sh deps [play|test|package|package-arm64|windows|web]   only install the packages (test
#                        unless told)
# Packages come from apt-get, through sudo when not root.
set -euo pipefail
cd "$(dirname "$0")"

# Building and playing: the compiler, the window library, and FreeType with the DejaVu fonts for
# the artwork generator, libpng for the icons, screenshots and frame dumps.
play_packages=(g++ cmake make pkg-config libsdl2-dev libfreetype-dev libpng-dev fonts-dejavu-core)
# The Debian packages: debhelper and dpkg-dev build them from debian/ (its Build-Depends are the
# play set), lintian checks them, and the package test checks the menu entry and the metainfo and
# runs the package's own tests with autopkgtest. The arm64 packages add the cross compiler and the
# arm64 libraries beside the native ones (multiarch); the arm64 tests add qemu-user to run its
# programs here, and the arm64 GoogleTest.
package_packages=("${play_packages[@]}" dpkg-dev debhelper lintian desktop-file-utils appstream file binutils autopkgtest)
arm64_package_packages=(g++-aarch64-linux-gnu pkgconf:arm64 libsdl2-dev:arm64 libpng-dev:arm64 libfreetype-dev:arm64)
arm64_packages=("${arm64_package_packages[@]}" qemu-user libgtest-dev:arm64)
# Debian's reprotest and what its variations use (make test-reprotest).
reprotest_packages=(reprotest faketime locales-all disorderfs sudo diffoscope-minimal)
# Testing adds GoogleTest and Google Benchmark, Clang (the second compiler, and libFuzzer's runtime)
# and an X server with a window manager that pings and the tools that drive and read the window;
# sox draws the sounds' spectrograms and libebur128 measures their loudness (docs/sound.md).
test_packages=("${package_packages[@]}" "${arm64_packages[@]}" "${reprotest_packages[@]}" clang libclang-rt-dev googletest libgtest-dev libbenchmark-dev
               libx11-dev xvfb xdotool x11-apps x11-utils openbox wmctrl sox libebur128-dev)
# The bench adds gnuplot (without X) for the plot of the frame times in its summary.
bench_packages=("${test_packages[@]}" gnuplot-nox)
# The Windows programs: the mingw-w64 cross compiler (posix threads), Wine to run them here, zip
# to pack them the same way every time, and nsis to build their installer.
windows_packages=(g++-mingw-w64-x86-64-posix wine64 wine zip nsis)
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
    # Packages of another architecture (name:arm64) need it added to dpkg first.
    for p in "${missing[@]}"; do
        case "$p" in
            *:*) dpkg --print-foreign-architectures | grep -qx "${p##*:}" || "${sudo[@]}" dpkg --add-architecture "${p##*:}" ;;
        esac
    done
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=300 "${missing[@]}"
}

# Seeds from the generated artwork (build-fuzz's own) and the test scripts, the regression corpus replayed first;
# each target runs for the given time. A crash's input is copied into fuzz/regression/TARGET, where
# the ordinary test run replays it from then on.
run_fuzz() {
    local seconds=${1:-60} target status=0
    case "$seconds" in '' | *[!0-9]*) echo "usage: ./setup.sh fuzz [SECONDS]" >&2; exit 2 ;; esac
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLEMOOR_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j "$(nproc)" --target brindlemoor-fuzz-targets
    # Every target fuzz/CMakeLists.txt makes, each a line: its name and the folder of its seeds.
    local seeds
    while read -r -u 3 target seeds; do
        local corpus=build-fuzz/fuzz/corpus/$target crashes=build-fuzz/fuzz/crashes/$target
        mkdir -p "$corpus" "$crashes" "fuzz/regression/$target"
        [ -z "$seeds" ] || cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
        echo "== fuzzing the $target reader for $seconds s"
        if ! "build-fuzz/fuzz/brindlemoor-fuzz-$target" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$crashes/" "$corpus" "fuzz/regression/$target"; then
            status=1
            cp "$crashes"/* "fuzz/regression/$target"/ 2>/dev/null || true
            echo "The $target reader failed; its input is now in fuzz/regression/$target (commit it with the fix)"
        fi
    done 3<build-fuzz/fuzz/targets.txt
    return $status
}


usage="usage: ./setup.sh play|build|test|check|test-release|test-clang|test-sanitize|sanitize|bench|package [arm64]|windows|web|serve|fuzz [SECONDS]|deps [play|test|package|package-arm64|windows|web]"
case "${1:-}" in
    deps)
        case "${2:-test}" in
            play) install_missing "${play_packages[@]}" ;;
            test) install_missing "${test_packages[@]}" ;;
            package) install_missing "${package_packages[@]}" ;;
            package-arm64) install_missing "${package_packages[@]}" "${arm64_package_packages[@]}" ;;
            windows) install_missing "${play_packages[@]}" && install_missing "${windows_packages[@]}" ;;
            web) install_missing "${web_packages[@]}" "${web_test_packages[@]}" ;;
            *) echo "setup.sh: deps: unknown set '$2' (play, test, package, windows or web)" >&2; echo "$usage" >&2; exit 2 ;;
        esac ;;
    play | build) install_missing "${play_packages[@]}" && exec make "$1" ;;
    test)
        install_missing "${test_packages[@]}"
        # The Windows and web stages are skipped, saying why, when these cannot be installed here.
        install_missing "${windows_packages[@]}" || echo "Could not install ${windows_packages[*]}: the Windows tests will be skipped"
        install_missing "${web_packages[@]}" || echo "setup.sh: emscripten could not be installed; the web tests will be skipped"
        install_missing "${web_test_packages[@]}" || echo "setup.sh: chromium could not be installed; the page test will be skipped"
        make test && run_fuzz 20 ;;
    bench) install_missing "${bench_packages[@]}" && exec make bench ;;
    check | test-release | test-clang | test-sanitize) install_missing "${test_packages[@]}" && exec make "$1" ;;
    sanitize) install_missing "${test_packages[@]}" && exec make test-sanitize ;;
    package)
        case "${2:-}" in
            "" | "$(dpkg --print-architecture)") install_missing "${package_packages[@]}" && exec make package-amd64 ;;
            arm64) install_missing "${package_packages[@]}" "${arm64_package_packages[@]}" && exec make package-arm64 ;;
            *) echo "setup.sh: package: unknown architecture '$2' (arm64, or none for this machine's)" >&2; exit 2 ;;
        esac ;;
    windows)
        install_missing "${play_packages[@]}" && install_missing "${windows_packages[@]}" && exec make windows ;;
    web) install_missing "${web_packages[@]}" "${web_test_packages[@]}" && exec make web ;;
    serve) exec make serve ;;
    fuzz) install_missing "${test_packages[@]}" && run_fuzz "${2:-60}" ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
