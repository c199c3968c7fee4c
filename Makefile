# Ochrelab: `make run` and `make test` install what is missing, build, and run.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs; CI runs each for 45.
FUZZ_SECONDS ?= 1800
SOAK_MOVES ?= 100000

.PHONY: deps configure build run test bench clean test-sanitize fuzz soak

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: run it under Xvfb with  xvfb-run -a make run"; exit 1; fi
	@cd $(BUILD) && ./ochrelab

test: build
	@./scripts/check-layers
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B $(SAN_BUILD) -G Ninja -DOCHRE_SANITIZE=ON -DOCHRE_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SAN_BUILD) -j $(JOBS) --output-on-failure --timeout 900

# libFuzzer over the bitmap, JPEG, TIFF and PNG intake and the session
# reader, FUZZ_SECONDS each, from seeds written by make_fuzz_seeds and
# make_session_seeds; findings land in $(FUZZ_BUILD)/findings.
FUZZ_KINDS = bmp jpeg tiff png
FUZZ_TARGETS = $(FUZZ_KINDS:%=%_intake) session_reader
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DOCHRE_FUZZ=ON -DOCHRE_BUILD_QT=OFF \
	  -DOCHRE_BUILD_TESTS=OFF -DOCHRE_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS:%=fuzz_%) make_fuzz_seeds make_session_seeds
	@mkdir -p $(FUZZ_KINDS:%=$(FUZZ_BUILD)/seeds/%) $(FUZZ_KINDS:%=$(FUZZ_BUILD)/corpus/%) \
	  $(FUZZ_BUILD)/seeds/session $(FUZZ_BUILD)/corpus/session $(FUZZ_BUILD)/findings
	@$(FUZZ_BUILD)/fuzz/make_fuzz_seeds $(FUZZ_KINDS:%=$(FUZZ_BUILD)/seeds/%)
	@$(FUZZ_BUILD)/fuzz/make_session_seeds $(FUZZ_BUILD)/seeds/session
	@for f in $(FUZZ_TARGETS); do \
	  t=$${f%_*}; \
	  echo "fuzzing the $$f for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$t- -print_final_stats=1 \
	    $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/seeds/$$t 2>$(FUZZ_BUILD)/fuzz-$$t.log \
	    || { tail -40 $(FUZZ_BUILD)/fuzz-$$t.log; exit 1; }; \
	  grep -E 'stat::number_of_executed_units|Done' $(FUZZ_BUILD)/fuzz-$$t.log | tail -2; \
	done

# The long working run: SOAK_MOVES generated mouse moves on a large image.
soak: build
	@OCHRE_SOAK_MOVES=$(SOAK_MOVES) $(BUILD)/tests/soak/soak_tests --gtest_brief=1

clean:
	@rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
