# 32-bit x86 under full-system emulation: this machine runs no 32-bit x86 code,
# and qemu-i386 in user mode raises no x87 trap. `make test-x86-32` boots an
# i386 Debian guest (tests/x86-32: built from Debian's packages into
# ${XDG_CACHE_HOME:-~/.cache}/skcalc/x86-32, rebuilt when their versions
# change) and runs there the 32-bit Linux program and the 32-bit Windows
# program under wine32: under qemu-system-i386 the dialogue corpus from files
# and pipes, the command-line table, the fault probe, sent fault signals
# (Linux) and the dialogue soak, judged here against the exact reference; under Bochs, whose x87 unit
# traps as real x86 does, every x87 fault with the location of its faulting
# instruction, written to or checked against doc/x87-faults.md
# (X87_TABLE=write rewrites the 32-bit columns). X86_32_SOAK dialogues per
# program (both modes).
X86_32_SOAK ?= 300
X86_32_GUEST = tests/x86-32/testInGuest.py
X86_32_PROGRAMS = --linux $(I686_BUILD)/skcalc --linux-probe $(I686_BUILD)/tests/cross/faultProbe \
                  --windows $(WIN32_BUILD)/skcalc.exe --windows-probe $(WIN32_BUILD)/faultProbe.exe

.PHONY: test-x86-32 x86-32-deps

##@ 32-bit x86 under emulation
x86-32-deps: ## Install QEMU, Bochs and the tools that build the i386 guest.
	@tools/install-deps x86-32

test-x86-32: x86-32-deps i686 win32 ## Run the 32-bit Linux and Windows programs in an i386 guest (QEMU, Bochs).
	cmake --build $(I686_BUILD) -j $(JOBS) --target faultProbe
	cmake --build --preset win32 -j $(JOBS) --target faultProbe
	@$(MAKE) --no-print-directory test-build
	$(X86_32_GUEST) --emulator qemu $(X86_32_PROGRAMS) --soak $(X86_32_SOAK) \
	  --soak-driver $(SOAK_DRIVER) corpus commandLines probe signals soak
	$(X86_32_GUEST) --emulator bochs $(X86_32_PROGRAMS) x87
