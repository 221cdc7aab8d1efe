# make play: build, generate the artwork and start the game.
# make check: the everyday check: build, then every test that needs no window, Wine or browser.
# make test: build and run every test (headless) in three builds: the release build with GCC, the
# Clang build, and the GCC build under AddressSanitizer and UndefinedBehaviorSanitizer; then check
# that the three agree on every golden replay; then the Debian packages (amd64 and arm64) and
# their tests, reprotest on the source package, the arm64 build under qemu-user, the Windows build
# and the web build, and the Windows and web packages' reproducibility.
# make windows: cross-build the Windows programs into build-windows/ and pack
# build-windows/brindlemoor-VERSION-windows-x86_64.zip and the installer
# build-windows/brindlemoor-VERSION-setup.exe; make test-windows: test them under Wine.
# make web: the WebAssembly build in build-web/ (the page in build-web/site/, the folder to upload, and
# the replay tool for node); make serve serves that folder alone on 127.0.0.1. make test-web (part of
# make test) checks the web build against the native one and the page in headless Chromium.
# On a machine without the packages, ./setup.sh play, test, windows and web install them first.
BUILD ?= build
WEB_BUILD ?= build-web
# What the page needs and nothing else: the folder to upload.
WEB_SITE = $(WEB_BUILD)/site
PORT ?= 8011
# Debian's emcc runs its JavaScript tools with node's modules from here.
WEB_ENV = NODE_PATH=/usr/share/nodejs
# The web build's unit tests (under node) are built for make test-web only.
WEB_TESTING ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_TESTS = -DBUILD_TESTING=ON
SANITIZE = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
export ASAN_OPTIONS = halt_on_error=1:abort_on_error=0
export UBSAN_OPTIONS = halt_on_error=1:print_stacktrace=1
# Memory the system libraries under the window (D-Bus, the X and GL libraries) keep to the end.
export LSAN_OPTIONS = suppressions=$(CURDIR)/tests/system_library_leaks.supp

.PHONY: play check test build bench clean test-release test-clang test-sanitize golden-agree \
  package package-amd64 package-arm64 debian test-package test-reproducible test-reprotest test-arm64 test-arm64-if-cheap \
  windows test-windows windows-checks \
  web native-artwork serve test-web test-web-units test-web-replays test-web-page bench-page

play: build
	./$(BUILD)/brindlemoor

# build/ is configured once: a new tree without the tests (the game builds without GoogleTest), and
# a tree the tests configured keeps them, so that playing never leaves ctest stale test programs.
build:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

# The native build's artwork, which the Windows, web and arm64 builds take.
native-artwork:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target artwork brindlemoor-replay

check:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_TESTS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE 'window|windows|web'

test: test-release test-clang test-sanitize golden-agree test-package test-reprotest test-arm64-if-cheap \
  test-windows test-reproducible test-web

test-release:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_TESTS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-clang:
	cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DBRINDLEMOOR_WERROR=ON $(CMAKE_TESTS)
	cmake --build build-clang -j $(JOBS)
	cd build-clang && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DBRINDLEMOOR_WERROR=ON \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZE)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE)" $(CMAKE_TESTS)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# Each build's golden test keeps the frames that matched their digests; all three must hold the
# same frames, byte for byte.
golden-agree:
	@for b in build-clang build-sanitize; do \
	  diff -r $(BUILD)/tests/golden/golden-accepted $$b/tests/golden/golden-accepted >/dev/null \
	    || { echo "golden replays differ between $(BUILD) and $$b"; exit 1; }; \
	done
	@echo "golden replays agree in all three builds"

# --- Windows, cross-built with mingw-w64 and tested under Wine ------------------------------
WINDOWS_BUILD ?= build-windows
MINGW_CXX = x86_64-w64-mingw32-g++-posix
WINE_PREFIX = $(abspath $(WINDOWS_BUILD))/wineprefix
UNPACKED = $(WINDOWS_BUILD)/unpacked/Brindlemoor
# The project's one version number, from CMakeLists.txt, names the zip and the installer.
VERSION := $(shell awk '/^project.Brindlemoor VERSION / {print $$3; exit}' CMakeLists.txt)
WINDOWS_ZIP = brindlemoor-$(VERSION)-windows-x86_64.zip
WINDOWS_SETUP = brindlemoor-$(VERSION)-setup.exe
WINDOWS_CMAKE = -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DBRINDLEMOOR_NATIVE_ARTWORK=$(abspath $(BUILD))/artwork

# The artwork comes from the native build (its generator needs FreeType).
windows: native-artwork
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CMAKE) -DBUILD_TESTING=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@echo "Windows package: $(WINDOWS_BUILD)/$(WINDOWS_ZIP)"
	@[ ! -f $(WINDOWS_BUILD)/$(WINDOWS_SETUP) ] || echo "Windows installer: $(WINDOWS_BUILD)/$(WINDOWS_SETUP)"

# Skipped, saying so, only where the cross compiler or Wine is missing (./setup.sh test tries to
# install them first).
test-windows:
	@if ! command -v $(MINGW_CXX) >/dev/null 2>&1 || ! command -v wine >/dev/null 2>&1; then \
	  echo "SKIPPED: the Windows build and its tests under Wine: $(MINGW_CXX) or wine is not installed" \
	       "(./setup.sh windows installs g++-mingw-w64-x86-64-posix, wine64 and nsis)"; \
	else $(MAKE) --no-print-directory windows-checks; fi

# One fresh Wine prefix for the whole run, made before anything runs under Wine; the unit tests
# that GoogleTest builds from Debian's sources; then the package tested as a player unpacks it.
windows-checks: windows
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_TESTS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target brindlemoor-compare-dump brindlemoor-check-crisp
	rm -rf $(WINE_PREFIX) $(WINDOWS_BUILD)/unpacked
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all wineboot -i >/dev/null 2>&1 && WINEPREFIX=$(WINE_PREFIX) wineserver -w
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CMAKE) $(CMAKE_TESTS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)
	mkdir -p $(WINDOWS_BUILD)/unpacked
	cd $(WINDOWS_BUILD)/unpacked && cmake -E tar xf ../$(WINDOWS_ZIP)
	tests/package/windows_package_check.sh $(UNPACKED) $(VERSION)
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all tests/devices/win32/wine_replays.sh $(UNPACKED)/tools/brindlemoor-replay.exe \
	  $(BUILD)/brindlemoor-replay tests/golden/*.script tests/shell/scripts/*.script demos/*.demo
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all tests/devices/win32/wine_window_test.sh $(UNPACKED)/brindlemoor.exe \
	  $(UNPACKED) $(BUILD)/tests/brindlemoor-compare-dump; status=$$?; [ $$status = 0 ] || [ $$status = 77 ]
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all tests/devices/focus_test.sh $(abspath $(WINDOWS_BUILD))/brindlemoor-demo.exe \
	  $(abspath $(BUILD))/brindlemoor-replay $(abspath $(WINDOWS_BUILD))/artwork; status=$$?; [ $$status = 0 ] || [ $$status = 77 ]
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all tests/devices/win32/wine_close_test.sh $(abspath $(WINDOWS_BUILD))/brindlemoor-demo.exe \
	  $(abspath $(BUILD))/brindlemoor-replay $(abspath $(WINDOWS_BUILD))/artwork; status=$$?; [ $$status = 0 ] || [ $$status = 77 ]
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all tests/devices/win32/wine_picture_test.sh $(UNPACKED)/brindlemoor.exe \
	  $(UNPACKED) $(BUILD)/tests/brindlemoor-check-crisp; status=$$?; [ $$status = 0 ] || [ $$status = 77 ]
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all tests/devices/win32/wine_demo_test.sh $(UNPACKED)/tools/brindlemoor-demo.exe \
	  $(BUILD)/brindlemoor-replay demos/crash_retry.demo demos/mip_flight.demo; status=$$?; [ $$status = 0 ] || [ $$status = 77 ]
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all tests/devices/win32/wine_paths.sh $(UNPACKED) tests/golden/straight_flight.script
	WINEPREFIX=$(WINE_PREFIX) wineserver -k 2>/dev/null || true
	@if [ -f $(WINDOWS_BUILD)/$(WINDOWS_SETUP) ]; then tests/package/windows_installer_test.sh $(WINDOWS_BUILD)/$(WINDOWS_SETUP) $(VERSION); \
	else echo "SKIPPED: the installer's test: no $(WINDOWS_SETUP) (makensis, Debian package nsis, is not installed)"; fi


# The Debian packages, built from debian/ by dpkg-buildpackage in a clean copy of the source tree,
# each architecture in a folder of its own: build-package/ holds the source package
# (brindlemoor_VERSION.dsc and .tar.xz) and brindlemoor_VERSION_amd64.deb with its -dbgsym
# package; build-package-arm64/ the arm64 packages, cross-built (their artwork is made by a native
# tree inside the build). lintian -EvIL +pedantic checks them all: no error, no warning.
PACKAGE_BUILD = build-package
ARM64_BUILD = build-package-arm64
export SOURCE_DATE_EPOCH ?= $(shell packaging/source-date-epoch.sh)
package: package-amd64

package-amd64:
	packaging/debian-build.sh $(PACKAGE_BUILD) $$(dpkg --print-architecture) $(JOBS)

package-arm64:
	packaging/debian-build.sh $(ARM64_BUILD) arm64 $(JOBS)

# debian/changelog from NEWS, and the maintainer and home page in debian/control and
# debian/copyright from packaging/identity.cmake (ctest's debian_files checks they agree).
debian:
	cmake -P packaging/debian.cmake

# The arm64 build's unit tests and golden replays under qemu-user, on the native build's artwork;
# its golden frames must be the native build's, byte for byte. Left out: the window's tests, and
# the death tests that start a fresh copy of the test program ("threadsafe" style), and the saving
# test that starts the replay tool itself under a memory limit, since qemu-user runs an arm64
# program only when it is started through it.
ARM64_TEST_BUILD = build-arm64
ARM64_FRESH_COPY_TESTS = ^(SetModeDeathTest\.BeforeFrameworkInitFailsWithACode|Saving\.ALongScriptFitsInLittleMemoryOrIsAMessage)$$
test-arm64:
	@[ -f $(BUILD)/tests/golden/golden-accepted/full_game/title.bmp ] || $(MAKE) --no-print-directory test-release
	cmake -S . -B $(ARM64_TEST_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DBRINDLEMOOR_NATIVE_BUILD=$(abspath $(BUILD)) $(CMAKE_TESTS)
	cmake --build $(ARM64_TEST_BUILD) -j $(JOBS)
	cd $(ARM64_TEST_BUILD) && ctest --output-on-failure -j $(JOBS) -LE window -E '$(ARM64_FRESH_COPY_TESTS)'
	diff -r $(BUILD)/tests/golden/golden-accepted $(ARM64_TEST_BUILD)/tests/golden/golden-accepted >/dev/null \
	  || { echo "golden replays differ between $(BUILD) and $(ARM64_TEST_BUILD)"; exit 1; }
	@echo "golden replays agree between amd64 and arm64"

# On a machine of 2 cores the arm64 build of every test and its run under qemu-user cost about
# 3.5 minutes (200 s measured, from an empty tree): make test runs them where there are 4 cores
# or more, make test-arm64 anywhere.
test-arm64-if-cheap:
	@if [ $(JOBS) -ge 4 ]; then $(MAKE) --no-print-directory test-arm64; \
	else echo "SKIPPED: the arm64 unit tests and golden replays under qemu-user on $(JOBS) cores" \
	     "(make test-arm64 runs them; the arm64 package's whole-game replay ran in make test-package)"; fi

# The packages' contents and the installed game run from a throw-away root (the arm64 one under
# qemu-user); then the package's own tests (debian/tests) by autopkgtest on this machine, and the
# package purged again without a trace.
test-package: package-amd64 package-arm64
	tests/package/package_test.sh $(PACKAGE_BUILD)/brindlemoor_*_amd64.deb
	tests/package/package_test.sh $(ARM64_BUILD)/brindlemoor_*_arm64.deb
	tests/package/autopkgtest.sh $(PACKAGE_BUILD)/brindlemoor_*_amd64.changes

# The Windows zip and installer, where the Windows build is there, must be the same bytes when
# packed again from files of other times; the Debian packages' reproducibility is reprotest's
# (make test-reprotest).
test-reproducible:
	@if [ -f $(WINDOWS_BUILD)/CMakeCache.txt ]; then tests/package/reproducible_test.sh zip $(WINDOWS_BUILD); \
	else echo "SKIPPED: the Windows zip's reproducibility: no Windows build in $(WINDOWS_BUILD) (make windows)"; fi

# Debian's reprotest on the source package: two builds varying the build path, the time, the
# umask, the locale, the time zone, the user, the host name, the kernel and the environment must
# give the same .deb files, byte for byte.
test-reprotest: package-amd64
	tests/package/reprotest.sh $(PACKAGE_BUILD)/brindlemoor_*.dsc

# --- The web build ----------------------------------------------------------------------
# The web build takes the native build's artwork.
web: native-artwork
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$(WEB_TESTING) \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node) -DBRINDLEMOOR_NATIVE_ARTWORK=$(CURDIR)/$(BUILD)/artwork
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve:
	@[ -f $(WEB_SITE)/index.html ] || { echo "no $(WEB_SITE)/index.html: run ./setup.sh web first"; exit 1; }
	@echo "Open http://127.0.0.1:$(PORT)/ to play (Ctrl+C stops the server)"
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(WEB_SITE)

# Skipped, saying so, only where emscripten is not installed (or chromium, for the page).
test-web:
	@if command -v emcc >/dev/null; then $(MAKE) --no-print-directory WEB_TESTING=ON test-web-units test-web-replays test-web-page && \
	  tests/package/reproducible_test.sh site $(WEB_BUILD); \
	else echo "test-web: SKIPPED: emscripten is not installed (./setup.sh web installs it)"; fi

# The unit tests that need no child process, under node (the death tests are skipped there).
test-web-units: web
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS)

# The node replay tool against the native one: every golden replay and demo, byte for byte.
test-web-replays: web
	tests/devices/web/compare_replays.sh $(BUILD)/brindlemoor-replay $(WEB_BUILD)/brindlemoor-replay.js

# The page in headless Chromium, compared with the native build's frames and traces (the native
# frame digests need the native build's tests configured); and the site folder's size.
test-web-page: web
	tests/devices/web/page_size.sh $(WEB_SITE)
	@if ! command -v chromium >/dev/null; then echo "test-web-page: SKIPPED: chromium is not installed"; exit 0; fi; \
	cmake -S . -B $(BUILD) $(CMAKE_TESTS) >/dev/null && cmake --build $(BUILD) -j $(JOBS) --target brindlemoor-frame-digests && \
	frames=$(WEB_BUILD)/native-frames; rm -rf $$frames && mkdir -p $$frames && \
	(cd $$frames && $(CURDIR)/$(BUILD)/brindlemoor-replay --audio sound.wav $(CURDIR)/tests/devices/web/native_frames.script) && \
	websocket=$$(node --experimental-websocket -e 0 2>/dev/null && echo --experimental-websocket); \
	node $$websocket tests/devices/web/page_test.mjs $(WEB_SITE) $$frames $(BUILD)/artwork $(BUILD)/brindlemoor-replay \
	  $(BUILD)/tests/brindlemoor-frame-digests

# How evenly the page shows the game in headless Chromium (display frames with one new frame each,
# 60 iterations a second on 60, 120 and 144 Hz displays), then the whole game's demo as a timedemo
# in the page against the native replay tool's.
bench-page: web
	cmake --build $(BUILD) -j $(JOBS) --target brindlemoor-replay
	websocket=$$(node --experimental-websocket -e 0 2>/dev/null && echo --experimental-websocket); \
	node $$websocket bench/page_pacing.mjs $(WEB_SITE) 10 --timedemo demos/full_game.demo $(BUILD)/brindlemoor-replay

# The frame benchmarks; the timedemos, and random play and the whole game each against the pixel
# floor measured in the same process; an hour of play through the replay tool (memory must not
# grow); and the window set against the bare present probe under Xvfb in every renderer at four
# sizes, and their start-up; then the summary: each figure against its goal, and the plot of every
# iteration of random play and of the whole game, in $(BENCH_RESULTS). Every step runs even when
# one before it failed; the target fails when any did, or when the plot could not be drawn.
BENCH_RESULTS ?= $(BUILD)/bench-results
BENCH_WINDOW_SECONDS ?= 5
bench:
	@start=$$(date +%s); failed=0; \
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_TESTS) && cmake --build $(BUILD) -j $(JOBS) || exit 1; \
	rm -rf $(BENCH_RESULTS) && mkdir -p $(BENCH_RESULTS); \
	./$(BUILD)/bench/brindlemoor-bench --benchmark_filter=-PixelFloor || failed=1; \
	bench/timedemo.sh ./$(BUILD)/brindlemoor-replay demos ./$(BUILD)/bench/brindlemoor-frame-times $(BENCH_RESULTS) || failed=1; \
	bash bench/soak.sh ./$(BUILD)/brindlemoor-replay || failed=1; \
	bash bench/window_measure.sh ./$(BUILD)/brindlemoor ./$(BUILD)/bench/brindlemoor-present-probe ./$(BUILD)/artwork \
	  $(BENCH_WINDOW_SECONDS) $(BENCH_RESULTS) || failed=1; \
	echo; bash bench/summary.sh $(BENCH_RESULTS) $$(( $$(date +%s) - start )) || failed=1; \
	exit $$failed

# Every build folder: the native, Clang, sanitizer, fuzz, package, arm64, Windows and web trees.
clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) build-*/
