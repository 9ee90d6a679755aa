# The two commands of the README: `make run` and `make test`. Both set up what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test build setup bench fuzz clean

setup:
	@bash scripts/setup

build: setup
	@cmake --build build -j $(JOBS)

run: build
	@build/bin/skydrop $(ARGS)

test:
	@bash scripts/setup --test
	@cmake --build build -j $(JOBS)
	@ctest --test-dir build -j $(JOBS) --output-on-failure --timeout 600
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan -j $(JOBS) --output-on-failure --timeout 900

bench: build
	@build/bin/skydrop-bench

# The codec and room-server fuzz targets (clang++-14, libFuzzer), FUZZ_SECONDS each (default 60).
fuzz: setup
	@bash scripts/fuzz

clean:
	@rm -rf build build-asan
