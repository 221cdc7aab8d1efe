# The everyday targets; make help lists every one. Each build tree is a CMake preset
# (CMakePresets.json): cmake --preset NAME configures it, cmake --build --preset NAME builds it,
# ctest --preset NAME tests it; these targets name them. On a machine without the packages,
# ./setup.sh play, test, windows and web install them first.
#
# make test runs every stage below (./setup.sh test, what CI runs): the release build with GCC, the
# Clang build and the GCC build under AddressSanitizer and UndefinedBehaviorSanitizer, the golden
# replays compared between them, the Debian packages (amd64 and arm64) with autopkgtest and
# reprotest, the arm64 build under qemu-user, the Windows build under Wine and its packages'
# reproducibility, the web build under node and in headless Chromium, and the fuzz targets.

# No "Entering directory" lines from the builds' own makes.
MAKEFLAGS += --no-print-directory

BUILD = build
WEB_BUILD = build-web
# What the page needs and nothing else: the folder to upload.
WEB_SITE = $(WEB_BUILD)/site
PORT ?= 8011
# Debian's emcc runs its JavaScript tools with node's modules from here.
WEB_ENV = NODE_PATH=/usr/share/nodejs
# The web build's unit tests (under node) are built for make test-web only.
WEB_TESTING ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# How a build tree is built and its tests run: JOBS at a time (make test's stages share make's
# job slots instead). The builds, and the tests that run a program in an emulator a thousand times
# over, give way to the tests that keep the pace beside them.
BUILD_JOBS = -j $(JOBS)
TEST_JOBS = -j $(JOBS)
CMAKE_BUILD = nice -n 10 cmake --build
NICE = nice -n 10
# The tests in a window keep the pace. In make test they run apart from the rest of their build's
# tests, one stage's at a time across the machine (WINDOW_TESTS, a lock, is what they wait for),
# side by side within it; alone, a build's tests run in one ctest.
WINDOW_TESTS =
# (The label is matched whole: every Windows test is labelled windows too.)
run_tests = $(if $(WINDOW_TESTS),ctest --preset $(1) -LE '^window$$' $(TEST_JOBS) && \
  $(WINDOW_TESTS) ctest --preset $(1) -L '^window$$' $(TEST_JOBS),ctest --preset $(1) $(TEST_JOBS))
# The targets that need the native build (its artwork, tools and test programs) build it first;
# make test builds it once, as a stage of its own, and says so with NATIVE_BUILT=yes.
ifeq ($(NATIVE_BUILT),yes)
NATIVE =
NATIVE_ARTWORK =
else
NATIVE = native
NATIVE_ARTWORK = native-artwork
endif
export ASAN_OPTIONS = halt_on_error=1:abort_on_error=0
export UBSAN_OPTIONS = halt_on_error=1:print_stacktrace=1
# Memory the system libraries under the window (D-Bus, the X and GL libraries) keep to the end.
export LSAN_OPTIONS = suppressions=$(CURDIR)/tests/system_library_leaks.supp

.PHONY: help play check test build bench clean fuzz format native test-release test-clang test-sanitize golden-agree \
  package package-amd64 package-arm64 debian test-package test-reprotest test-debian test-reproducible test-arm64 \
  test-arm64-if-cheap \
  windows test-windows windows-checks \
  web native-artwork serve test-web test-web-units test-web-replays test-web-page bench-page libretro

help: ## this list
	@echo "make TARGET (./setup.sh installs what a target needs first; ./setup.sh help):"
	@sed -n 's/^\([a-z0-9-]*\):.*## \(.*\)/\1\t\2/p' $(MAKEFILE_LIST) | awk -F'\t' '{printf "  %-20s %s\n", $$1, $$2}'

play: build ## build, generate the artwork and start the game
	./$(BUILD)/brindlemoor

# build/ is configured once: a new tree without the tests (the game builds without GoogleTest), and
# a tree the tests configured keeps them, so that playing never leaves ctest stale test programs.
build: ## the game and its tools in build/, without starting it
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake --preset play
	+$(CMAKE_BUILD) $(BUILD) $(BUILD_JOBS)

# The libretro core (build/brindlemoor_libretro.so and its info file), started in RetroArch without
# content: the title, then the game (docs/libretro.md).
libretro: ## the libretro core, started in RetroArch
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake --preset play
	+$(CMAKE_BUILD) $(BUILD) $(BUILD_JOBS) --target brindlemoor_libretro
	retroarch -L $(BUILD)/brindlemoor_libretro.so

# The native build's artwork, which the Windows and web builds take.
native-artwork:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake --preset play
	+$(CMAKE_BUILD) $(BUILD) $(BUILD_JOBS) --target artwork brindlemoor-replay

native: ## build/ with every test program, the artwork and the tools
	cmake --preset release
	+$(CMAKE_BUILD) --preset release $(BUILD_JOBS)

check: native ## the everyday check: build, then every test that needs no window, Wine or browser
	ctest --preset check $(TEST_JOBS)

# --- make test: every stage side by side -------------------------------------------------------
# Each stage is a target of its own (make test-windows runs that one alone). make test runs them
# side by side, each as soon as the stages it waits for are done, as many at once as there are
# cores, their builds sharing the cores through make's job slots. Each stage's output goes to
# build-logs/STAGE.log and is shown whole when the stage fails; the run goes on with the stages that
# do not wait for it, and fails when any stage failed. A new stage is its target and one line
# here: WAITS.TARGET = the stages it waits for.
# native comes first, alone: the longest stages wait for it, and it fills the cores on its own.
WAITS.native =
WAITS.test-release = native
WAITS.test-clang = native
WAITS.test-sanitize = native
WAITS.golden-agree = test-release test-clang test-sanitize
WAITS.test-debian = native
WAITS.test-arm64-if-cheap = test-release
WAITS.test-windows = native
WAITS.test-reproducible = test-windows
WAITS.test-web = native
WAITS.fuzz = native
STAGES := $(sort $(patsubst WAITS.%,%,$(filter WAITS.%,$(.VARIABLES))))
STAGE_LOGS = build-logs
$(foreach stage,$(STAGES),$(eval stage-$(stage): $(addprefix stage-,$(WAITS.$(stage)))))
# (Not .PHONY: make looks for no rule for a phony target, and this one is a pattern.)
stage-%:
	+@tests/support/stage.sh $* $(STAGE_LOGS) $(MAKE) $* NATIVE_BUILT=yes BUILD_JOBS= FUZZ_SECONDS=20 \
	  PACKAGE_JOBS=$(PACKAGE_JOBS_SIDE_BY_SIDE) "WINDOW_TESTS=flock $(abspath $(STAGE_LOGS))/window-tests.lock"

test: ## every stage of the test run side by side, headless (what CI runs)
	@rm -rf $(STAGE_LOGS); start=$$(date +%s); \
	$(MAKE) -k -j $(JOBS) $(addprefix stage-,$(STAGES)) || true; \
	tests/support/stages.sh $(STAGE_LOGS) $$start $(STAGES)

test-release: $(NATIVE) ## the release build with GCC and every test in it
	$(call run_tests,release)

test-clang: ## the release build with Clang (warnings as errors) and every test in it
	cmake --preset clang
	+$(CMAKE_BUILD) --preset clang $(BUILD_JOBS)
	$(call run_tests,clang)

test-sanitize: ## GCC under AddressSanitizer and UndefinedBehaviorSanitizer, and every test in it
	cmake --preset sanitize
	+$(CMAKE_BUILD) --preset sanitize $(BUILD_JOBS)
	$(call run_tests,sanitize)

# Each build's golden test keeps the frames that matched their digests; all three must hold the
# same frames, byte for byte.
golden-agree: ## the three builds' golden replays compared, frame for frame
	@for b in build-clang build-sanitize; do \
	  diff -r $(BUILD)/tests/golden/golden-accepted $$b/tests/golden/golden-accepted >/dev/null \
	    || { echo "golden replays differ between $(BUILD) and $$b"; exit 1; }; \
	done
	@echo "golden replays agree in all three builds"

format: ## lay out every C++ file by .clang-format (clang-format, which ./setup.sh deps installs)
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The fuzz targets, built with Clang and both sanitizers in build-fuzz/, every one the build lists
# at once, each for FUZZ_SECONDS, seeded from build-fuzz's own artwork and the test scripts
# (docs/hardening.md).
FUZZ_SECONDS ?= 60
fuzz: ## every fuzz target at once, each for FUZZ_SECONDS (60 unless told)
	cmake --preset fuzz >/dev/null
	+$(CMAKE_BUILD) --preset fuzz $(BUILD_JOBS) --target brindlemoor-fuzz-targets
	$(NICE) fuzz/run_fuzz.sh $(FUZZ_SECONDS) build-fuzz

# --- Windows, cross-built with mingw-w64 and tested under Wine ------------------------------
WINDOWS_BUILD = build-windows
MINGW_CXX = x86_64-w64-mingw32-g++-posix
WINE_PREFIX = $(abspath $(WINDOWS_BUILD))/wineprefix
# The project's one version number, from CMakeLists.txt, names the zip and the installer.
VERSION := $(shell awk '/^project.Brindlemoor VERSION / {print $$3; exit}' CMakeLists.txt)
WINDOWS_ZIP = brindlemoor-$(VERSION)-windows-x86_64.zip
WINDOWS_SETUP = brindlemoor-$(VERSION)-setup.exe

# The artwork comes from the native build (its generator needs FreeType).
windows: $(NATIVE_ARTWORK) ## the Windows programs, their zip and installer in build-windows/
	cmake --preset windows
	+$(CMAKE_BUILD) --preset windows $(BUILD_JOBS)
	@echo "Windows package: $(WINDOWS_BUILD)/$(WINDOWS_ZIP)"
	@[ ! -f $(WINDOWS_BUILD)/$(WINDOWS_SETUP) ] || echo "Windows installer: $(WINDOWS_BUILD)/$(WINDOWS_SETUP)"

# Skipped, saying so, only where the cross compiler or Wine is missing (./setup.sh test tries to
# install them first).
test-windows: ## the Windows build's tests under Wine, the package as a player unpacks it, the installer
	@if ! command -v $(MINGW_CXX) >/dev/null 2>&1 || ! command -v wine >/dev/null 2>&1; then \
	  echo "SKIPPED: the Windows build and its tests under Wine: $(MINGW_CXX) or wine is not installed" \
	       "(./setup.sh windows installs g++-mingw-w64-x86-64-posix, wine64 and nsis)"; \
	else $(MAKE) windows-checks; fi

# One fresh Wine prefix for the whole run, made by the build before a test program is listed in
# it; then every test in it at once: the unit tests, which GoogleTest builds from Debian's sources,
# the replays, and the package tested as a player unpacks it (tests/devices/win32, tests/package).
# The prefix's Wine server, which the test programs keep (cmake/wine-run.sh), is ended before its
# prefix is removed (a new folder may take the old one's number on the disk, by which Wine finds
# its server) and when the tests are done.
windows-checks: windows $(NATIVE)
	@[ ! -d $(WINE_PREFIX) ] || { WINEPREFIX=$(WINE_PREFIX) wineserver -k; WINEPREFIX=$(WINE_PREFIX) wineserver -w; } 2>/dev/null || true
	rm -rf $(WINE_PREFIX) $(WINE_PREFIX)-* $(WINDOWS_BUILD)/unpacked
	cmake --preset windows-tests
	+$(CMAKE_BUILD) --preset windows-tests $(BUILD_JOBS)
	$(call run_tests,windows); status=$$?; WINEPREFIX=$(WINE_PREFIX) wineserver -k 2>/dev/null; exit $$status
	@[ -f $(WINDOWS_BUILD)/$(WINDOWS_SETUP) ] || \
	  echo "SKIPPED: the installer's test: no $(WINDOWS_SETUP) (makensis, Debian package nsis, is not installed)"

# The Debian packages, built from debian/ by dpkg-buildpackage in a clean copy of the source tree,
# each architecture in a folder of its own: build-package/ holds the source package
# (brindlemoor_VERSION.dsc and .tar.xz) and brindlemoor_VERSION_amd64.deb with its -dbgsym
# package; build-package-arm64/ the arm64 packages, cross-built (their artwork is made by a native
# tree inside the build). lintian -EvIL +pedantic checks them all: no error, no warning.
PACKAGE_BUILD = build-package
ARM64_BUILD = build-package-arm64
# dpkg-buildpackage keeps jobs of its own; the two architectures built side by side (make test)
# have half the cores each.
PACKAGE_JOBS ?= $(JOBS)
PACKAGE_JOBS_SIDE_BY_SIDE = $(shell echo $$(( ($(JOBS) + 1) / 2 )))
export SOURCE_DATE_EPOCH ?= $(shell packaging/source-date-epoch.sh)
package: package-amd64 ## the Debian packages for this machine (./setup.sh package arm64: cross-built)

package-amd64:
	$(NICE) packaging/debian-build.sh $(PACKAGE_BUILD) $$(dpkg --print-architecture) $(PACKAGE_JOBS)

package-arm64:
	$(NICE) packaging/debian-build.sh $(ARM64_BUILD) arm64 $(PACKAGE_JOBS)

# debian/changelog from NEWS, and the maintainer and home page in debian/control and
# debian/copyright from packaging/identity.cmake (ctest's debian_files checks they agree).
debian: ## debian/changelog, control and copyright written from NEWS and packaging/identity.cmake
	cmake -P packaging/debian.cmake

# The arm64 build's unit tests and golden replays under qemu-user, on the native build's artwork;
# its golden frames must be the native build's, byte for byte. Its test preset leaves out the
# window's tests, the death test that starts a fresh copy of the test program ("threadsafe"
# style), the saving test that starts the replay tool itself under a memory limit and the timedemo
# tests, whose tools start a fresh copy of themselves for the warm-up pass, since qemu-user runs an
# arm64 program only when it is started through it.
ARM64_TEST_BUILD = build-arm64
test-arm64: ## the arm64 build's tests under qemu-user, its golden frames against build/'s
	@[ -f $(BUILD)/tests/golden/golden-accepted/full_game/title.bmp ] || $(MAKE) test-release
	cmake --preset arm64
	+$(CMAKE_BUILD) --preset arm64 $(BUILD_JOBS)
	$(NICE) ctest --preset arm64 $(TEST_JOBS)
	diff -r $(BUILD)/tests/golden/golden-accepted $(ARM64_TEST_BUILD)/tests/golden/golden-accepted >/dev/null \
	  || { echo "golden replays differ between $(BUILD) and $(ARM64_TEST_BUILD)"; exit 1; }
	@echo "golden replays agree between amd64 and arm64"

# On a machine of 2 cores the arm64 build of every test and its run under qemu-user cost about
# 3.5 minutes (200 s measured, from an empty tree): make test runs them where there are 4 cores
# or more, make test-arm64 anywhere.
test-arm64-if-cheap:
	@if [ $(JOBS) -ge 4 ]; then $(MAKE) test-arm64; \
	else echo "SKIPPED: the arm64 unit tests and golden replays under qemu-user on $(JOBS) cores" \
	     "(make test-arm64 runs them; the arm64 package's whole-game replay ran in make test-package)"; fi

# The packages' contents and the installed game run from a throw-away root (the arm64 one under
# qemu-user); then the package's own tests (debian/tests) by autopkgtest on this machine, and the
# package purged again without a trace.
test-package: $(NATIVE) package-amd64 package-arm64 ## the packages' contents, the installed game, autopkgtest
	$(WINDOW_TESTS) tests/package/package_test.sh $(PACKAGE_BUILD)/brindlemoor_*_amd64.deb
	tests/package/package_test.sh $(ARM64_BUILD)/brindlemoor_*_arm64.deb
	tests/package/libretro_package_test.sh $(PACKAGE_BUILD)/libretro-brindlemoor_*_amd64.deb $(BUILD)/tests/libretro_core_tests
	tests/package/libretro_package_test.sh $(ARM64_BUILD)/libretro-brindlemoor_*_arm64.deb
	tests/package/autopkgtest.sh $(PACKAGE_BUILD)/brindlemoor_*_amd64.changes

# Debian's reprotest on the source package: two builds varying the build path, the time, the
# umask, the locale, the time zone, the user, the host name, the kernel and the environment must
# give the same .deb files, byte for byte.
test-reprotest: package-amd64 ## reprotest: the source package built twice, varied, to the same bytes
	$(NICE) tests/package/reprotest.sh $(PACKAGE_BUILD)/brindlemoor_*.dsc

# The packages built once, then their tests and reprotest side by side.
test-debian: test-package test-reprotest ## the Debian stage of make test: test-package and test-reprotest

# The Windows zip and installer, where the Windows build is there, must be the same bytes when
# built again at another path under another umask; the Debian packages' reproducibility is
# reprotest's (make test-reprotest), the site folder's is checked by make test-web.
test-reproducible: ## the Windows zip and installer built again elsewhere, under another umask, to the same bytes
	@if [ -f $(WINDOWS_BUILD)/CMakeCache.txt ]; then JOBS=$(JOBS) tests/package/reproducible_test.sh windows $(WINDOWS_BUILD); \
	else echo "SKIPPED: the Windows zip's reproducibility: no Windows build in $(WINDOWS_BUILD) (make windows)"; fi

# --- The web build ----------------------------------------------------------------------
# The web build takes the native build's artwork.
WEB_PRESET = $(if $(filter ON,$(WEB_TESTING)),web-tests,web)
web: $(NATIVE_ARTWORK) ## the WebAssembly build: the page in build-web/site/ and the replay tool for node
	$(WEB_ENV) cmake --preset $(WEB_PRESET) -DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node)
	+$(WEB_ENV) $(CMAKE_BUILD) --preset $(WEB_PRESET) $(BUILD_JOBS)

serve: ## serve the page (make web first) on http://127.0.0.1:8011/
	@[ -f $(WEB_SITE)/index.html ] || { echo "no $(WEB_SITE)/index.html: run ./setup.sh web first"; exit 1; }
	@echo "Open http://127.0.0.1:$(PORT)/ to play (Ctrl+C stops the server)"
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(WEB_SITE)

# Skipped, saying so, only where emscripten is not installed (or chromium, for the page).
test-web: ## the web build under node and the page in headless Chromium, against the native build
	@if command -v emcc >/dev/null; then $(MAKE) WEB_TESTING=ON test-web-units test-web-replays test-web-page && \
	  JOBS=$(JOBS) tests/package/reproducible_test.sh site $(WEB_BUILD); \
	else echo "test-web: SKIPPED: emscripten is not installed (./setup.sh web installs it)"; fi

# The unit tests that need no child process, under node (the death tests are skipped there).
test-web-units: web
	$(NICE) ctest --preset web $(TEST_JOBS)

# The node replay tool against the native one: every golden replay and demo, byte for byte.
test-web-replays: web
	$(NICE) tests/devices/web/compare_replays.sh $(BUILD)/brindlemoor-replay $(WEB_BUILD)/brindlemoor-replay.js

# The page in headless Chromium, compared with the native build's frames and traces (the native
# frame digests are one of the native build's test programs); and the site folder's size.
test-web-page: web $(NATIVE)
	tests/devices/web/page_size.sh $(WEB_SITE)
	@if ! command -v chromium >/dev/null; then echo "test-web-page: SKIPPED: chromium is not installed"; exit 0; fi; \
	frames=$(WEB_BUILD)/native-frames; rm -rf $$frames && mkdir -p $$frames && \
	(cd $$frames && $(CURDIR)/$(BUILD)/brindlemoor-replay --audio sound.wav $(CURDIR)/tests/devices/web/native_frames.script) && \
	websocket=$$(node --experimental-websocket -e 0 2>/dev/null && echo --experimental-websocket); \
	$(WINDOW_TESTS) node $$websocket tests/devices/web/page_test.mjs $(WEB_SITE) $$frames $(BUILD)/artwork $(BUILD)/brindlemoor-replay \
	  $(BUILD)/tests/brindlemoor-frame-digests

# How evenly the page shows the game in headless Chromium (display frames with one new frame each,
# 60 iterations a second on 60, 120 and 144 Hz displays), then the whole game's demo as a timedemo
# in the page against the native replay tool's.
bench-page: web native-artwork ## the page's pacing and timedemo in headless Chromium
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
bench: native ## the benchmarks, the soak and the window measurements, with their summary
	@start=$$(date +%s); failed=0; \
	rm -rf $(BENCH_RESULTS) && mkdir -p $(BENCH_RESULTS); \
	./$(BUILD)/bench/brindlemoor-bench --benchmark_filter=-PixelFloor || failed=1; \
	./$(BUILD)/bench/brindlemoor-libretro-bench || failed=1; \
	bench/timedemo.sh ./$(BUILD)/brindlemoor-replay demos ./$(BUILD)/bench/brindlemoor-frame-times $(BENCH_RESULTS) || failed=1; \
	bash bench/soak.sh ./$(BUILD)/brindlemoor-replay || failed=1; \
	bash bench/window_measure.sh ./$(BUILD)/brindlemoor ./$(BUILD)/bench/brindlemoor-present-probe ./$(BUILD)/artwork \
	  $(BENCH_WINDOW_SECONDS) $(BENCH_RESULTS) || failed=1; \
	echo; bash bench/summary.sh $(BENCH_RESULTS) $$(( $$(date +%s) - start )) || failed=1; \
	exit $$failed

# Every build folder: the native, Clang, sanitizer, fuzz, package, arm64, Windows and web trees.
clean: ## remove every build folder
	rm -rf $(BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) build-*/
