# The software Extended: `make soft` builds the calculator with it on this
# machine (build-soft), `make test-soft` runs the test suite against it,
# `make aarch64` cross-builds it for 64-bit ARM Linux (build-aarch64) and
# `make test-cross` replays the dialogue corpus there under qemu-aarch64.
# `make soak-extended OPS=N` holds N software operations against the x87 unit.
SOFT_BUILD ?= build-soft
AARCH64_BUILD ?= build-aarch64
OPS ?= 1000000000

# The fresh-machine check builds the default program from a clone, whatever
# this folder holds: `make test` runs it once.
SOFT_EXCLUDE ?= ^shipping\.freshMachine$$

.PHONY: soft soft-test-build test-soft aarch64 aarch64-deps test-cross soak-extended bench-soft

$(SOFT_BUILD)/.configured: | build-deps
	$(call configure,$(SOFT_BUILD),-DCMAKE_BUILD_TYPE=Release -DSKCALC_EXTENDED=soft -DBUILD_TESTING=OFF $(CMAKE_FLAGS))

soft: $(SOFT_BUILD)/.configured
	cmake --build $(SOFT_BUILD) -j $(JOBS) --target skcalc

soft-test-build: deps
	$(call configure,$(SOFT_BUILD),-DCMAKE_BUILD_TYPE=Release -DSKCALC_EXTENDED=soft -DBUILD_TESTING=ON $(CMAKE_FLAGS))
	cmake --build $(SOFT_BUILD) -j $(JOBS)

test-soft: soft-test-build
	ctest --test-dir $(SOFT_BUILD) --output-on-failure -j $(JOBS) -E '$(SOFT_EXCLUDE)'

aarch64-deps:
	@tools/install-deps aarch64

$(AARCH64_BUILD)/.configured: | aarch64-deps
	$(call configure,$(AARCH64_BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DSKCALC_WERROR=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS))

aarch64: $(AARCH64_BUILD)/.configured
	cmake --build $(AARCH64_BUILD) -j $(JOBS) --target skcalc

test-cross: aarch64
	cmake --build $(AARCH64_BUILD) -j $(JOBS) --target faultProbe
	tests/cross/replayUnderEmulator.sh $(AARCH64_BUILD) qemu-aarch64

soak-extended: test-build
	./$(BUILD)/tests/extended/extendedSoak $(OPS)

# The conversions on both variants side by side.
bench-soft: test-build soft-test-build
	tools/bench-soft $(BUILD) $(SOFT_BUILD)
