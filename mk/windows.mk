# Cross builds: 64-bit and 32-bit Windows (mingw-w64) and 32-bit x86 Linux,
# each in a folder of its own, warnings as errors. Only the calculator is
# built: the software Extended, there for the tests, needs 128-bit integers
# that 32-bit targets lack.
# `make test-windows` runs the Windows programs under Wine.
WIN64_BUILD ?= build-win64
WIN32_BUILD ?= build-win32
I686_BUILD ?= build-i686
CROSS_FLAGS = -DCMAKE_BUILD_TYPE=Release -DSKCALC_WERROR=ON -DBUILD_TESTING=OFF

.PHONY: win64 win32 i686 test-windows windows-deps i686-deps

windows-deps:
	@tools/install-deps windows

i686-deps:
	@tools/install-deps i686

$(WIN64_BUILD)/.configured: | windows-deps
	$(call configure,$(WIN64_BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake $(CROSS_FLAGS))

$(WIN32_BUILD)/.configured: | windows-deps
	$(call configure,$(WIN32_BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake $(CROSS_FLAGS))

$(I686_BUILD)/.configured: | i686-deps
	$(call configure,$(I686_BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake $(CROSS_FLAGS))

win64: $(WIN64_BUILD)/.configured
	cmake --build $(WIN64_BUILD) -j $(JOBS) --target skcalc

win32: $(WIN32_BUILD)/.configured
	cmake --build $(WIN32_BUILD) -j $(JOBS) --target skcalc

i686: $(I686_BUILD)/.configured
	cmake --build $(I686_BUILD) -j $(JOBS) --target skcalc

# The 32-bit program cannot run here: it is checked for its imports only.
test-windows: win64 win32
	cmake --build $(WIN64_BUILD) -j $(JOBS) --target faultProbe handleLauncher
	tests/windows/runWindowsTests $(WIN64_BUILD) $(WIN32_BUILD)
