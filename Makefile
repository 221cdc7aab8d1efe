# make play: install what is missing, build, generate the artwork and start the game.
# make test: install what is missing, build and run every test (headless).
# On a machine without make yet, ./setup.sh play and ./setup.sh test do the same.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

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
	./setup.sh deps

# The frame benchmarks, an hour of play through the replay tool (memory must not grow), and the
# window set against the bare present probe under Xvfb.
bench: build
	./$(BUILD)/bench/brindlemoor-bench
	bash bench/soak.sh ./$(BUILD)/brindlemoor-replay
	bash bench/window_measure.sh ./$(BUILD)/brindlemoor ./$(BUILD)/bench/brindlemoor-present-probe ./$(BUILD)/artwork

clean:
	rm -rf $(BUILD)
