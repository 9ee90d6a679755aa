# The two commands of the README: `make run` and `make test`. Both set up what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test build setup bench fuzz soak-abuse clean

setup:
	@bash scripts/setup

# The client and what it links, not the suites: make test builds those.
build: setup
	@cmake --build build -j $(JOBS) --target skydrop

run: build
	@build/bin/skydrop $(ARGS)

test:
	@bash scripts/setup --test
	@cmake --build build -j $(JOBS)
	@ctest --test-dir build -j $(JOBS) --output-on-failure --timeout 600
	@cmake --build build-asan -j $(JOBS) --target skydrop_test_programs
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan -j $(JOBS) --output-on-failure --timeout 900

bench: setup
	@cmake --build build -j $(JOBS) --target skydrop-bench
	@build/bin/skydrop-bench

# The room server under every attack of its abuse tests at once for SOAK_MINUTES (default 3), two
# bystanders measuring: their round-trip percentiles and the server's memory. ARGS="--each --seconds 10"
# runs each attack alone; ARGS="--server PATH" attacks another build of the server.
SOAK_MINUTES ?= 3
soak-abuse: setup
	@cmake --build build -j $(JOBS) --target skydrop-soak-abuse skydrop-server
	@build/bin/skydrop-soak-abuse --minutes $(SOAK_MINUTES) $(ARGS)

# The fuzz targets (clang++-14, libFuzzer), FUZZ_SECONDS each (default 60): the codec and the room
# server's message stream (scripts/fuzz), then the scripted multi-peer room target (fuzz/CMakeLists.txt).
# New inputs collect in build-fuzz/; the checked-in seeds in fuzz/corpus are read only.
FUZZ_SECONDS ?= 60
fuzz: setup
	@bash scripts/fuzz
	@CXX=clang++-14 cmake -S fuzz -B build-fuzz/script -G Ninja >/dev/null
	@cmake --build build-fuzz/script -j $(JOBS)
	@mkdir -p build-fuzz/corpus-script build-fuzz/artifacts-script
	@echo "fuzz: scripted rooms for $(FUZZ_SECONDS)s"
	@build-fuzz/script/room_script_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 \
	  -rss_limit_mb=4096 -artifact_prefix=build-fuzz/artifacts-script/ -print_final_stats=1 $(ARGS) \
	  build-fuzz/corpus-script fuzz/corpus/script 2>build-fuzz/script.log || { tail -40 build-fuzz/script.log; exit 1; }
	@tail -6 build-fuzz/script.log

clean:
	@rm -rf build build-asan build-fuzz
