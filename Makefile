# Thin wrapper over CMake and its presets (CMakePresets.json): `make run`
# builds and starts the calculator, `make test` builds and runs every test.
# Each build is a preset with a folder of its own; the names below are the
# presets' folders, for the scripts that use the built programs.
BUILD = build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all build run help test test-build deps build-deps clean bench bench-process install package clang

##@ Build and run
all: build ## The calculator, as `make build` (the default target).

# tools/configure configures a folder from its preset when it needs it: never
# configured, last configure failed or stopped, another preset, or new
# CMAKE_FLAGS. $(1) is the folder, $(2) the preset, $(3) presets whose folder
# serves as well. CMAKE_FLAGS reaches it through the environment, exactly as
# given: quotes in it group words, and nothing in it is run by a shell.
export CMAKE_FLAGS
configure = tools/configure $(1) $(2) $(3)

# The program's own packages (musl) are installed where this user may; without
# them the build falls back to glibc and says so.
build-deps: ## Install the program's own build packages (musl) where this user may.
	@tools/install-deps build || echo "skcalc: building without musl, see the message above" >&2

# The calculator alone, also in a folder that `make test` configured.
build: build-deps ## Build the calculator in build/ (preset default).
	@$(call configure,$(BUILD),default,tests)
	cmake --build --preset default -j $(JOBS)

# The build's own messages go to standard error, so that standard output
# carries the calculator's text alone.
run: ## Build the calculator and start it; build messages on standard error.
	@$(MAKE) --no-print-directory build >&2
	@./$(BUILD)/skcalc

# Every target with its line, from the `##` comments on the rule lines, and
# the presets with the target that configures each.
help: ## List the targets, one line each, and the presets with their targets.
	@tools/make-help

clean: ## Remove build/.
	rm -rf $(BUILD)

##@ Tests and benchmarks
deps: ## Install the packages that the build and the tests need.
	@tools/install-deps build test

# The same folder with the tests and benchmarks switched on.
test-build: deps ## Build the calculator, the tests and the benchmarks in build/ (preset tests).
	@$(call configure,$(BUILD),tests)
	cmake --build --preset tests -j $(JOBS)

test: test-build ## Build everything in build/ and run every test under ctest.
	ctest --preset tests -j $(JOBS)

BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

bench: test-build ## Run the conversion benchmarks (BENCH_FLAGS for Google Benchmark).
	./$(BUILD)/bench/conversionBench $(BENCH_FLAGS)

bench-process: test-build ## Time whole runs of the program against a floor and do-nothing programs.
	tools/bench-process $(BUILD)

# Shipping: `make install PREFIX=DIR` installs bin/skcalc and its manual page,
# `make package` builds $(BUILD)/skcalc_<version>_amd64.deb (mk/dist.mk builds
# the packages of every platform), and `make clang` builds everything with
# clang++, warnings as errors, in $(CLANG_BUILD).
PREFIX ?= /usr/local
CLANG_BUILD = build-clang

##@ Shipping
install: build ## Install bin/skcalc and its manual page under PREFIX (/usr/local).
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build ## Build the Debian package build/skcalc_<version>_amd64.deb.
	cmake --build $(BUILD) --target debPackage

##@ Reliability
clang: deps ## Build everything with clang++, warnings as errors, in build-clang/.
	@tools/install-deps fuzz
	@$(call configure,$(CLANG_BUILD),clang)
	cmake --build --preset clang -j $(JOBS)

# Reliability builds, each in a folder of its own: the whole test suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the libFuzzer targets
# (clang), each run for FUZZ_SECONDS from the committed corpus. The sanitize
# test preset leaves out the tests whose subject is the release program
# itself (its system calls and heap, its package, a fresh machine's build)
# and the one that needs SIGSEGV inherited as ignored (the sanitizer's
# run-time puts its own handler there first), and keeps SIGFPE with the
# program: the x87 traps are its own faults.
SANITIZE_BUILD = build-sanitize
FUZZ_BUILD = build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_TARGETS ?=

.PHONY: test-sanitize fuzz fuzz-build

test-sanitize: deps ## Run the test suite under ASan and UBSan in build-sanitize/.
	@$(call configure,$(SANITIZE_BUILD),sanitize)
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

fuzz-build: deps ## Build the libFuzzer targets in build-fuzz/.
	@tools/install-deps fuzz
	@$(call configure,$(FUZZ_BUILD),fuzz)
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build ## Run each fuzzer for FUZZ_SECONDS (30) from its corpus (FUZZ_TARGETS picks).
	tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The cross and platform builds, one file each.
include $(wildcard mk/*.mk)
