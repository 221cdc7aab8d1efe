#!/usr/bin/env bash
# One command from a fresh Debian machine; each verb installs what it needs first (apt-get, through
# sudo when not root).
# The verbs, one a line (./setup.sh help prints them):
#   play            build, generate the artwork and start the game
#   build           the same without starting it
#   check           the everyday check: build, then every test that needs no window, Wine or browser
#   test            every test, headless, its stages side by side (what CI runs; docs/testing.md)
#   test-release    one stage of test: the release build with GCC and every test in it
#   test-clang      one stage of test: the Clang build (warnings as errors) and every test in it
#   test-sanitize   one stage of test: GCC under AddressSanitizer and UndefinedBehaviorSanitizer
#   sanitize        the same as test-sanitize
#   bench           the benchmarks, the soak and the window measurements
#   package [arm64] the Debian packages (dpkg-buildpackage) for this machine, or cross-built for arm64
#   windows         the Windows programs, their zip and installer (cross-built with mingw-w64)
#   web             the WebAssembly build: the page in build-web/site/
#   libretro        the libretro core, started in RetroArch (installed from Debian when missing)
#   serve           serve the page on http://127.0.0.1:8011/
#   fuzz [SECONDS]  every fuzz target at once for SECONDS (60 unless told)
#   deps [SET]      only install a set: play, test (unless told), package, package-arm64, windows, web, libretro
#   help            this list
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
package_packages=("${play_packages[@]}" retroarch-dev dpkg-dev debhelper lintian desktop-file-utils appstream file binutils autopkgtest)
arm64_package_packages=(g++-aarch64-linux-gnu pkgconf:arm64 libsdl2-dev:arm64 libpng-dev:arm64 libfreetype-dev:arm64)
arm64_packages=("${arm64_package_packages[@]}" qemu-user libgtest-dev:arm64)
# Debian's reprotest and what its variations use (make test-reprotest).
reprotest_packages=(reprotest faketime locales-all disorderfs sudo diffoscope-minimal)
# Testing adds GoogleTest and Google Benchmark, Clang (the second compiler, and libFuzzer's runtime)
# and an X server with a window manager that pings and the tools that drive and read the window;
# sox draws the sounds' spectrograms and libebur128 measures their loudness (docs/sound.md);
# RetroArch (in its own D-Bus session) runs the libretro core as a player's front end does;
# clang-format lays the code out (make format).
test_packages=("${package_packages[@]}" "${arm64_packages[@]}" "${reprotest_packages[@]}" clang clang-format libclang-rt-dev googletest libgtest-dev libbenchmark-dev
               libx11-dev xvfb xdotool x11-apps x11-utils openbox wmctrl sox libebur128-dev retroarch dbus-daemon)
# The bench adds gnuplot (without X) for the plot of the frame times in its summary.
bench_packages=("${test_packages[@]}" gnuplot-nox)
# The Windows programs: the mingw-w64 cross compiler (posix threads), Wine to run them here, zip
# to pack them the same way every time, and nsis to build their installer.
windows_packages=(g++-mingw-w64-x86-64-posix wine64 wine zip nsis retroarch-dev)
# The web build: Debian's emscripten (offline, from its own library cache) with node, and python3
# to serve the page; chromium to test the page.
web_packages=("${play_packages[@]}" emscripten nodejs python3)
web_test_packages=(chromium)
# The libretro core: Debian's libretro.h to build it against (retroarch-dev), RetroArch to play it.
libretro_packages=("${play_packages[@]}" retroarch-dev retroarch)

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

# The verbs, from this file's first lines.
verbs() { sed -n '/^# The verbs/,/^[^#]/ s/^#   /  /p' setup.sh; }

usage="usage: ./setup.sh play|build|check|test|test-release|test-clang|test-sanitize|sanitize|bench|package [arm64]|windows|web|serve|libretro|fuzz [SECONDS]|deps [SET]|help"
case "${1:-}" in
    deps)
        case "${2:-test}" in
            play) install_missing "${play_packages[@]}" ;;
            test) install_missing "${test_packages[@]}" ;;
            package) install_missing "${package_packages[@]}" ;;
            package-arm64) install_missing "${package_packages[@]}" "${arm64_package_packages[@]}" ;;
            windows) install_missing "${play_packages[@]}" && install_missing "${windows_packages[@]}" ;;
            web) install_missing "${web_packages[@]}" "${web_test_packages[@]}" ;;
            libretro) install_missing "${libretro_packages[@]}" ;;
            *) echo "setup.sh: deps: unknown set '$2' (play, test, package, windows, web or libretro)" >&2; echo "$usage" >&2; exit 2 ;;
        esac ;;
    play | build) install_missing "${play_packages[@]}" && exec make "$1" ;;
    test)
        install_missing "${test_packages[@]}"
        # The Windows and web stages are skipped, saying why, when these cannot be installed here.
        install_missing "${windows_packages[@]}" || echo "Could not install ${windows_packages[*]}: the Windows tests will be skipped"
        install_missing "${web_packages[@]}" || echo "setup.sh: emscripten could not be installed; the web tests will be skipped"
        install_missing "${web_test_packages[@]}" || echo "setup.sh: chromium could not be installed; the page test will be skipped"
        exec make test ;;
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
    libretro) install_missing "${libretro_packages[@]}" && exec make libretro ;;
    fuzz)
        case "${2:-60}" in '' | *[!0-9]*) echo "usage: ./setup.sh fuzz [SECONDS]" >&2; exit 2 ;; esac
        install_missing "${test_packages[@]}" && exec make fuzz FUZZ_SECONDS="${2:-60}" ;;
    help | -h | --help) echo "./setup.sh VERB:"; verbs ;;
    *) echo "$usage" >&2; echo "./setup.sh help lists the verbs" >&2; exit 2 ;;
esac
