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

# Builds the room server's fuzz target with clang++-14 and libFuzzer into build-fuzz/ and runs it for
# FUZZ_SECONDS over a copy of the seed corpus (new inputs stay in build-fuzz/corpus).
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/setup --fuzz
	@CXX=clang++-14 cmake -S fuzz -B build-fuzz -G Ninja >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@mkdir -p build-fuzz/corpus build-fuzz/artifacts
	@cp -n fuzz/corpus/* build-fuzz/corpus/
	@build-fuzz/room-fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
	  -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1 build-fuzz/corpus $(ARGS)

clean:
	@rm -rf build build-asan build-fuzz
