# Linux on other processors, each cross-built statically in a folder of its
# own with warnings as errors: 64-bit ARM (build-aarch64), RISC-V
# (build-riscv64), 32-bit ARM hard-float (build-armhf) and soft-float
# (build-armel), 64-bit MIPS (build-mips64el), POWER (build-ppc64el) and IBM Z
# (build-s390x, big-endian) on the software Extended, 32-bit x86 (build-i686)
# on the x87 unit. `make test-cross` replays the dialogue corpus, the
# command-line table, the fault probe (each fault's location found in the
# build's disassembly), the test of a privileged instruction on every
# instruction of the calculator and sent fault signals on each under its
# qemu-user emulator and runs the dialogue soak through each; every processor
# runs all of them, and the target fails at the end if one failed.
# This machine runs no 32-bit x86 code: the i686 program is built only.
I686_BUILD = build-i686

# Each emulated program and the emulator that runs it, named here, not derived
# from the preset's name (armhf and armel both run under qemu-arm).
CROSS_ARCHS = aarch64 riscv64 armhf armel mips64el ppc64el s390x
EMULATOR_aarch64 = qemu-aarch64
EMULATOR_riscv64 = qemu-riscv64
EMULATOR_armhf = qemu-arm
EMULATOR_armel = qemu-arm
EMULATOR_mips64el = qemu-mips64el
EMULATOR_ppc64el = qemu-ppc64le
EMULATOR_s390x = qemu-s390x

.PHONY: i686 test-cross $(CROSS_ARCHS)

##@ Linux on other processors
aarch64: ## Cross-build Linux aarch64 in build-aarch64/ (software Extended).
	@tools/install-deps aarch64
	@$(call configure,build-aarch64,aarch64)
	cmake --build --preset aarch64 -j $(JOBS)

riscv64: ## Cross-build Linux riscv64 in build-riscv64/ (software Extended).
	@tools/install-deps riscv64
	@$(call configure,build-riscv64,riscv64)
	cmake --build --preset riscv64 -j $(JOBS)

armhf: ## Cross-build Linux 32-bit ARM hard-float in build-armhf/ (software Extended).
	@tools/install-deps armhf
	@$(call configure,build-armhf,armhf)
	cmake --build --preset armhf -j $(JOBS)

armel: ## Cross-build Linux 32-bit ARM soft-float in build-armel/ (software Extended).
	@tools/install-deps armel
	@$(call configure,build-armel,armel)
	cmake --build --preset armel -j $(JOBS)

mips64el: ## Cross-build Linux 64-bit MIPS in build-mips64el/ (software Extended).
	@tools/install-deps mips64el
	@$(call configure,build-mips64el,mips64el)
	cmake --build --preset mips64el -j $(JOBS)

ppc64el: ## Cross-build Linux 64-bit POWER in build-ppc64el/ (software Extended).
	@tools/install-deps ppc64el
	@$(call configure,build-ppc64el,ppc64el)
	cmake --build --preset ppc64el -j $(JOBS)

s390x: ## Cross-build Linux IBM Z (big-endian) in build-s390x/ (software Extended).
	@tools/install-deps s390x
	@$(call configure,build-s390x,s390x)
	cmake --build --preset s390x -j $(JOBS)

i686: ## Cross-build Linux 32-bit x86 in build-i686/ (x87 unit).
	@tools/install-deps i686
	@$(call configure,$(I686_BUILD),i686)
	cmake --build --preset i686 -j $(JOBS)

# One processor's replay and soak, the failure of either remembered in
# $(CROSS_FAILED) so that the other processors still run.
CROSS_FAILED = build/crossFailed
replay-cross-%: %
	cmake --build --preset $* -j $(JOBS) --target faultProbe privilegedScan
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
	$(foreach arch,$(BENCH_CROSS_ARCHS),cmake --build --preset $(arch) -j $(JOBS) --target conversionMixTimer >/dev/null &&) true
	@$(foreach arch,$(BENCH_CROSS_ARCHS),echo "$(arch) under $(EMULATOR_$(arch)):" && $(EMULATOR_$(arch)) build-$(arch)/tests/cross/conversionMixTimer &&) true
