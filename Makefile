# make play: build, generate the artwork and start the game.
# make test: build and run every test (headless) in three builds: the release build with GCC, the
# Clang build, and the GCC build under AddressSanitizer and UndefinedBehaviorSanitizer; then check
# that the three agree on every golden replay.
# make windows: cross-build the Windows programs into build-windows/ and pack
# build-windows/brindlemoor-windows-x86_64.zip; make test-windows: test them under Wine.
# make web: the WebAssembly build in build-web/ (the page and the replay tool for node); make serve
# serves the page on 127.0.0.1. make test-web (part of make test) checks the web build against the
# native one and the page in headless Chromium.
# On a machine without the packages, ./setup.sh play, test, windows and web install them first.
BUILD ?= build
WEB_BUILD ?= build-web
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

.PHONY: play test build bench clean test-release test-clang test-sanitize golden-agree package test-package \
  windows native-for-windows test-windows windows-checks \
  web native-artwork serve test-web test-web-units test-web-replays test-web-page

play: build
	./$(BUILD)/brindlemoor

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

test: test-release test-clang test-sanitize golden-agree test-package test-windows test-web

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
WINDOWS_CMAKE = -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DBRINDLEMOOR_NATIVE_ARTWORK=$(abspath $(BUILD))/artwork

# The artwork comes from the native build (its generator needs FreeType); a native build tree
# that is already there is used as it is configured.
native-for-windows:
	test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target artwork brindlemoor-replay

windows: native-for-windows
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CMAKE) -DBUILD_TESTING=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@echo "Windows package: $(WINDOWS_BUILD)/brindlemoor-windows-x86_64.zip"

# Skipped, saying so, only where the cross compiler or Wine is missing (./setup.sh test tries to
# install them first).
test-windows:
	@if ! command -v $(MINGW_CXX) >/dev/null 2>&1 || ! command -v wine >/dev/null 2>&1; then \
	  echo "SKIPPED: the Windows build and its tests under Wine: $(MINGW_CXX) or wine is not installed" \
	       "(./setup.sh windows installs g++-mingw-w64-x86-64-posix and wine64)"; \
	else $(MAKE) --no-print-directory windows-checks; fi

# One fresh Wine prefix for the whole run, made before anything runs under Wine; the unit tests
# that GoogleTest builds from Debian's sources; then the package tested as a player unpacks it.
windows-checks: windows
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_TESTS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target brindlemoor-compare-dump
	rm -rf $(WINE_PREFIX) $(WINDOWS_BUILD)/unpacked
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all wineboot -i >/dev/null 2>&1 && WINEPREFIX=$(WINE_PREFIX) wineserver -w
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CMAKE) $(CMAKE_TESTS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)
	mkdir -p $(WINDOWS_BUILD)/unpacked
	cd $(WINDOWS_BUILD)/unpacked && cmake -E tar xf ../brindlemoor-windows-x86_64.zip
	tests/windows/package_check.sh $(UNPACKED)
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all tests/windows/wine_replays.sh $(UNPACKED)/brindlemoor-replay.exe \
	  $(BUILD)/brindlemoor-replay tests/golden/*.script tests/shell/scripts/*.script demos/*.demo
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all tests/windows/wine_window_test.sh $(UNPACKED)/brindlemoor.exe \
	  $(UNPACKED) $(BUILD)/tests/brindlemoor-compare-dump; status=$$?; [ $$status = 0 ] || [ $$status = 77 ]
	WINEPREFIX=$(WINE_PREFIX) wineserver -k 2>/dev/null || true


# The Debian package, built in its own folder the way a distribution builds: installed under /usr
# with the programs in /usr/games, hardened, stripped. Leaves build-package/brindlemoor_*.deb.
PACKAGE_BUILD = build-package
package:
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
	  "-DCMAKE_CXX_FLAGS=-fstack-protector-strong -D_FORTIFY_SOURCE=2" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro -Wl,-z,now"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	rm -f $(PACKAGE_BUILD)/brindlemoor_*.deb
	cd $(PACKAGE_BUILD) && cpack
	@ls $(PACKAGE_BUILD)/brindlemoor_*.deb

# The package's contents, lintian, and the installed game run from a throw-away root.
test-package: package
	tests/package/package_test.sh $(PACKAGE_BUILD)/brindlemoor_*.deb

# --- The web build ----------------------------------------------------------------------
# The web build takes the native build's artwork: built here when it is not there yet.
native-artwork:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target artwork brindlemoor-replay

web: native-artwork
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$(WEB_TESTING) \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node) -DBRINDLEMOOR_NATIVE_ARTWORK=$(CURDIR)/$(BUILD)/artwork
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve:
	@[ -f $(WEB_BUILD)/index.html ] || { echo "no $(WEB_BUILD)/index.html: run ./setup.sh web first"; exit 1; }
	@echo "Open http://127.0.0.1:$(PORT)/ to play (Ctrl+C stops the server)"
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

# Skipped, saying so, only where emscripten is not installed (or chromium, for the page).
test-web:
	@if command -v emcc >/dev/null; then $(MAKE) --no-print-directory WEB_TESTING=ON test-web-units test-web-replays test-web-page; \
	else echo "test-web: SKIPPED: emscripten is not installed (./setup.sh web installs it)"; fi

# The unit tests that need no child process, under node (the death tests are skipped there).
test-web-units: web
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS)

# The node replay tool against the native one: every golden replay and demo, byte for byte.
test-web-replays: web
	tests/web/compare_replays.sh $(BUILD)/brindlemoor-replay $(WEB_BUILD)/brindlemoor-replay.js

# The page in headless Chromium, compared with the native build's frames; and its size.
test-web-page: web
	tests/web/page_size.sh $(WEB_BUILD)
	@if ! command -v chromium >/dev/null; then echo "test-web-page: SKIPPED: chromium is not installed"; exit 0; fi; \
	frames=$(WEB_BUILD)/native-frames; rm -rf $$frames && mkdir -p $$frames && \
	(cd $$frames && $(CURDIR)/$(BUILD)/brindlemoor-replay $(CURDIR)/tests/web/native_frames.script) && \
	websocket=$$(node --experimental-websocket -e 0 2>/dev/null && echo --experimental-websocket); \
	node $$websocket tests/web/page_test.mjs $(WEB_BUILD) $$frames $(BUILD)/artwork


# The frame benchmarks, an hour of play through the replay tool (memory must not grow), and the
# window set against the bare present probe under Xvfb.
bench:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_TESTS)
	cmake --build $(BUILD) -j $(JOBS)
	./$(BUILD)/bench/brindlemoor-bench
	bench/timedemo.sh ./$(BUILD)/brindlemoor-replay ./$(BUILD)/bench/brindlemoor-bench demos
	bash bench/soak.sh ./$(BUILD)/brindlemoor-replay
	bash bench/window_measure.sh ./$(BUILD)/brindlemoor ./$(BUILD)/bench/brindlemoor-present-probe ./$(BUILD)/artwork

clean:
	rm -rf $(BUILD) build-clang build-sanitize $(PACKAGE_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD)
