# Linux on other processors, each cross-built statically in a folder of its
# own with warnings as errors: 64-bit ARM (build-aarch64) and RISC-V
# (build-riscv64) on the software Extended, 32-bit x86 (build-i686) on the x87
# unit. `make test-cross` replays the dialogue corpus and the fault probe on
# the 64-bit ones under qemu-user and runs the dialogue soak through each.
# This machine runs no 32-bit x86 code: the i686 program is built only.
AARCH64_BUILD = build-aarch64
RISCV64_BUILD = build-riscv64
I686_BUILD = build-i686

.PHONY: aarch64 riscv64 i686 test-cross

##@ Linux on other processors
aarch64: ## Cross-build Linux aarch64 in build-aarch64/ (software Extended).
	@tools/install-deps aarch64
	@$(call configure,$(AARCH64_BUILD),aarch64)
	cmake --build --preset aarch64 -j $(JOBS)

riscv64: ## Cross-build Linux riscv64 in build-riscv64/ (software Extended).
	@tools/install-deps riscv64
	@$(call configure,$(RISCV64_BUILD),riscv64)
	cmake --build --preset riscv64 -j $(JOBS)

i686: ## Cross-build Linux 32-bit x86 in build-i686/ (x87 unit).
	@tools/install-deps i686
	@$(call configure,$(I686_BUILD),i686)
	cmake --build --preset i686 -j $(JOBS)

test-cross: aarch64 riscv64 ## Replay the corpus, fault probe and soak on aarch64 and riscv64 under qemu-user.
	cmake --build --preset aarch64 -j $(JOBS) --target faultProbe
	tests/cross/replayUnderEmulator.sh $(AARCH64_BUILD) qemu-aarch64
	cmake --build --preset riscv64 -j $(JOBS) --target faultProbe
	tests/cross/replayUnderEmulator.sh $(RISCV64_BUILD) qemu-riscv64
	@$(MAKE) --no-print-directory soak-cross SOAK_ARCH=aarch64
	@$(MAKE) --no-print-directory soak-cross SOAK_ARCH=riscv64
