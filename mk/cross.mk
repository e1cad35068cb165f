# Linux on other processors, each cross-built statically in a folder of its
# own with warnings as errors, one make target and one build-NAME folder for
# each Linux row of platforms.tsv that Debian's cross compilers build
# (CROSS_LINUX), all from the one preset linux-cross, which the row's name
# parameterises (SKCALC_PLATFORM). `make test-cross` takes each row that
# qemu-user runs (CROSS_ARCHS): it replays the dialogue corpus, the
# command-line table, the fault probe (each fault's location found in the
# build's disassembly), the test of a privileged instruction on every
# instruction of the calculator and sent fault signals under its emulator,
# and runs the dialogue soak through it; every processor runs all of them,
# and the target fails at the end if one failed. This machine runs no
# 32-bit x86 code: the i686 program runs in the guest of mk/x86-32.mk.
I686_BUILD = build-i686
platforms = $(shell tools/platforms $(1))
CROSS_LINUX := $(call platforms,--where faults=posix --where 'triple=.*-linux-gnu.*' name)
CROSS_ARCHS := $(call platforms,--where 'emulator=qemu-.*' name)
# The emulator of each row, as EMULATOR_<name> (mk/soak.mk runs one too).
$(foreach row,$(call platforms,--where 'emulator=qemu-.*' name emulator | tr '\t' =),\
  $(eval EMULATOR_$(subst =, = ,$(row))))

.PHONY: test-cross $(CROSS_LINUX)

##@ Linux on other processors
# Each row's group of packages is the row itself (tools/install-deps).
$(CROSS_LINUX): ## Cross-build Linux on the % row of platforms.tsv in build-%/.
	@tools/install-deps $@
	@SKCALC_PLATFORM=$@ $(call configure,build-$@,linux-cross)
	cmake --build build-$@ -j $(JOBS)

# One processor's replay and soak, the failure of either remembered in
# $(CROSS_FAILED) so that the other processors still run.
CROSS_FAILED = build/crossFailed
replay-cross-%: %
	cmake --build build-$* -j $(JOBS) --target faultProbe privilegedScan
	tests/cross/replayUnderEmulator.sh build-$* $(EMULATOR_$*) || echo "replay $*" >>$(CROSS_FAILED)
	$(MAKE) --no-print-directory soak-cross SOAK_ARCH=$* || echo "soak $*" >>$(CROSS_FAILED)

test-cross: test-build ## Replay the corpus, fault probe and soak on every emulated processor under qemu-user.
	@rm -f $(CROSS_FAILED)
	@$(MAKE) --no-print-directory -j1 $(CROSS_ARCHS:%=replay-cross-%)
	@if [ -s $(CROSS_FAILED) ]; then echo "test-cross failed:" $$(cat $(CROSS_FAILED)); rm -f $(CROSS_FAILED); exit 1; fi
	@echo "test-cross: $(CROSS_ARCHS) passed"

# The conversion mixes of `make bench-soft`, timed by a program of their own
# on each of BENCH_CROSS_ARCHS under its emulator, one after the other.
BENCH_CROSS_ARCHS ?= aarch64 armhf
.PHONY: bench-cross
bench-cross: $(BENCH_CROSS_ARCHS) ## Time the conversion mixes on BENCH_CROSS_ARCHS (aarch64 armhf) under qemu.
	$(foreach arch,$(BENCH_CROSS_ARCHS),cmake --build build-$(arch) -j $(JOBS) --target conversionMixTimer >/dev/null &&) true
	@$(foreach arch,$(BENCH_CROSS_ARCHS),echo "$(arch) under $(EMULATOR_$(arch)):" && $(EMULATOR_$(arch)) build-$(arch)/tests/cross/conversionMixTimer &&) true
