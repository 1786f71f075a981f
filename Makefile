# The two commands a newcomer needs: `make run` and `make test`. `make bench`, `make fuzz` and
# `make format` too.
JOBS ?= $(shell nproc)
DEBUG_DIR := build/debug
RELEASE_DIR := build/release
FUZZ_DIR := build/fuzz
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps debug release run test bench fuzz format clean

all: release

deps:
	@scripts/install-deps

debug: deps
	@cmake -S . -B $(DEBUG_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVELMOR_SANITIZE=ON >/dev/null
	@cmake --build $(DEBUG_DIR) -j $(JOBS)

release: deps
	@cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

run: release
	@if [ -x $(RELEASE_DIR)/src/ui/velmor ]; then $(RELEASE_DIR)/src/ui/velmor; \
	 else $(RELEASE_DIR)/velmor-cli --help; fi

test: debug
	@cd $(DEBUG_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: release
	@bench/run $(RELEASE_DIR)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@echo "fuzz targets in $(FUZZ_DIR)/tests/fuzz; run e.g. $(FUZZ_DIR)/tests/fuzz/fuzz_section_engine -max_total_time=180"

format:
	@scripts/format

clean:
	rm -rf build
