# Thin wrapper over CMake. `make run` builds and starts the calculator,
# `make test` builds and runs every test.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all build run test deps clean bench bench-process

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/skcalc

deps:
	@tools/install-deps

test: deps build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

bench: build
	./$(BUILD)/bench/conversionBench $(BENCH_FLAGS)

bench-process: build
	tools/bench-process $(BUILD)

clean:
	rm -rf $(BUILD)

# Shipping: `make install PREFIX=DIR` installs bin/skcalc and its manual page,
# `make package` builds $(BUILD)/skcalc_<version>_amd64.deb, and `make clang`
# builds everything with clang++, warnings as errors, in $(CLANG_BUILD).
PREFIX ?= /usr/local
CLANG_BUILD ?= build-clang

.PHONY: install package clang

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cmake --build $(BUILD) --target package

$(CLANG_BUILD)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release -DSKCALC_WERROR=ON $(CMAKE_FLAGS)

clang: deps $(CLANG_BUILD)/CMakeCache.txt
	cmake --build $(CLANG_BUILD) -j $(JOBS)
