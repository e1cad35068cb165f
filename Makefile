# Thin wrapper over CMake. `make run` builds and starts the calculator,
# `make test` builds and runs every test.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all build run test deps clean bench bench-process

all: build

# A build folder counts as configured only once CMake has generated it: the
# stamp is written after a configure that succeeded, so a failed or
# interrupted one is simply run again by the next command. $(1) is the folder,
# $(2) the arguments for it.
define configure
	rm -f $(1)/.configured
	cmake -S . -B $(1) $(2)
	touch $(1)/.configured
endef

# Configured here, the folder holds the calculator alone; `make test` adds
# the tests to it. A configure of the tests that failed leaves no stamp, so the
# next `make` configures the calculator alone again.
$(BUILD)/.configured: | build-deps
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(CMAKE_FLAGS))

# The program's own packages (musl) are installed where this user may; without
# them the build falls back to glibc and says so.
build-deps:
	@tools/install-deps build || echo "skcalc: building without musl, see the message above" >&2

build: $(BUILD)/.configured
	cmake --build $(BUILD) -j $(JOBS)

# The build's own messages go to standard error, so that standard output
# carries the calculator's text alone.
run:
	@$(MAKE) --no-print-directory build >&2
	@./$(BUILD)/skcalc

deps:
	@tools/install-deps build test

# The same folder with the tests and benchmarks switched on, after their
# packages are installed.
test-build: deps
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON $(CMAKE_FLAGS))
	cmake --build $(BUILD) -j $(JOBS)

test: test-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

bench: test-build
	./$(BUILD)/bench/conversionBench $(BENCH_FLAGS)

bench-process: test-build
	tools/bench-process $(BUILD)

clean:
	rm -rf $(BUILD)

# Shipping: `make install PREFIX=DIR` installs bin/skcalc and its manual page,
# `make package` builds $(BUILD)/skcalc_<version>_amd64.deb, and `make clang`
# builds everything with clang++, warnings as errors, in $(CLANG_BUILD).
PREFIX ?= /usr/local
CLANG_BUILD ?= build-clang

.PHONY: install package clang test-build build-deps

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cmake --build $(BUILD) --target package

clang: deps
	@tools/install-deps fuzz
	$(call configure,$(CLANG_BUILD),-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=Release -DSKCALC_WERROR=ON -DBUILD_TESTING=ON $(CMAKE_FLAGS))
	cmake --build $(CLANG_BUILD) -j $(JOBS)

# Reliability builds, each in a folder of its own: the whole test suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the libFuzzer targets
# (clang), each run for FUZZ_SECONDS from the committed corpus. SIGFPE stays
# with the program: the x87 traps are its own faults, not the sanitizer's.
SANITIZE_BUILD ?= build-sanitize
# GCC's flow analysis under the sanitizers misreads std::regex and std::function
# internals as uninitialised; that warning says nothing about this code there.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer \
  -Wno-maybe-uninitialized
# Tests whose subject is the release program itself, not its code paths: its
# system calls and heap (the sanitizer runtime reads /proc and allocates), its
# package (the static yardstick of the benchmarks cannot be linked) and a
# fresh machine's build of it.
SANITIZE_EXCLUDE = ^Syscalls\.(FileRunReadsOnceAndWritesOnce|OneReadPer128BytesAndNoneAfterTheEnd|StartsWithThreadStorageAloneAndTouchesNoFile)$$|^Heap\.|^shipping\.(debianPackage|freshMachine)$$
FUZZ_BUILD ?= build-fuzz
# In a variable: the commas would otherwise split the configure call's arguments.
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
FUZZ_SECONDS ?= 30
FUZZ_TARGETS ?=

.PHONY: test-sanitize fuzz fuzz-build

test-sanitize: deps
	$(call configure,$(SANITIZE_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKCALC_STATIC=OFF -DBUILD_TESTING=ON \
	  "-DCMAKE_C_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)" $(CMAKE_FLAGS))
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target testPrograms
	ASAN_OPTIONS=abort_on_error=0:detect_leaks=1:strict_string_checks=1:handle_sigfpe=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -E '$(SANITIZE_EXCLUDE)'

fuzz-build: deps
	@tools/install-deps fuzz
	$(call configure,$(FUZZ_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKCALC_STATIC=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF -DSKCALC_FUZZ=ON \
	  "-DCMAKE_C_FLAGS=$(FUZZ_FLAGS)" "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" $(CMAKE_FLAGS))
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz: fuzz-build
	tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The cross and platform builds, one file each.
include $(wildcard mk/*.mk)
