# make play: install what is missing, build, generate the artwork and start the game.
# make test: install what is missing, build and run every test (headless).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES := g++ cmake make pkg-config libsdl2-dev libfreetype-dev fonts-dejavu-core \
	googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-apps

.PHONY: play test build deps bench clean

play: build
	./$(BUILD)/brindlemoor

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# Installs the Debian packages the build and the tests need, only when one is missing.
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

bench: build
	./$(BUILD)/bench/brindlemoor-bench

clean:
	rm -rf $(BUILD)
