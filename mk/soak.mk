# The shipped program under random dialogues, each compared byte for byte with
# an exact reference of the whole dialogue (tests/soak), on both cores, with
# standard input and output as files, as pipes, and the input as packets of
# 1 to 128 bytes (SOAK_MODE=both: files and pipes alone); differences are
# printed and saved in $(BUILD)/soakFindings.
# `make soak-dialogues N=100000` runs the program of
# $(BUILD); `make soak-cross` runs build-$(SOAK_ARCH)/skcalc under its
# emulator, $(EMULATOR_$(SOAK_ARCH)) of platforms.tsv (aarch64 by default,
# N=500); `make soak-windows` runs
# $(WIN64_BUILD)/skcalc.exe under Wine (N=300). SOAK_SEED=S repeats a soak.
SOAK_ARCH ?= aarch64
SOAK_SEED ?=
SOAK_MODE ?= all
SOAK_DRIVER = ./$(BUILD)/tests/soak/dialogueSoak
SOAK_OPTIONS = --mode $(SOAK_MODE) $(if $(SOAK_SEED),--seed $(SOAK_SEED)) --save $(BUILD)/soakFindings

.PHONY: soak-dialogues soak-cross soak-windows

##@ Soaks
soak-dialogues: test-build ## Random dialogues (N, 100000) through build/skcalc against the reference.
	$(SOAK_DRIVER) --count $(or $(N),100000) $(SOAK_OPTIONS) -- ./$(BUILD)/skcalc

soak-cross: test-build $(SOAK_ARCH) ## Random dialogues (N, 500) through build-SOAK_ARCH/skcalc (aarch64) under its qemu.
	@[ -n "$(EMULATOR_$(SOAK_ARCH))" ] || { echo "soak-cross: no qemu-user emulator for $(SOAK_ARCH) in platforms.tsv" >&2; exit 1; }
	$(SOAK_DRIVER) --count $(or $(N),500) $(SOAK_OPTIONS) -- $(EMULATOR_$(SOAK_ARCH)) build-$(SOAK_ARCH)/skcalc

soak-windows: test-build win64 ## Random dialogues (N, 300) through the win64 program under Wine.
	tests/soak/soakUnderWine.sh $(WIN64_BUILD) $(SOAK_DRIVER) --count $(or $(N),300) $(SOAK_OPTIONS)
