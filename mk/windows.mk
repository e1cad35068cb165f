# Windows, cross-built with mingw-w64 in a folder each, warnings as errors:
# 64-bit (build-win64) and 32-bit (build-win32). Only the calculator is built:
# the software Extended, there for the tests, needs 128-bit integers that
# 32-bit targets lack. `make test-windows` runs the Windows programs under
# Wine; the 32-bit one is checked for its imports only.
WIN64_BUILD = build-win64
WIN32_BUILD = build-win32

.PHONY: win64 win32 test-windows windows-deps

##@ Windows
windows-deps: ## Install mingw-w64, wine64 and unzip.
	@tools/install-deps windows

win64: windows-deps ## Cross-build Windows x86-64 in build-win64/.
	@$(call configure,$(WIN64_BUILD),win64)
	cmake --build --preset win64 -j $(JOBS)

win32: windows-deps ## Cross-build Windows 32-bit x86 in build-win32/.
	@$(call configure,$(WIN32_BUILD),win32)
	cmake --build --preset win32 -j $(JOBS)

test-windows: win64 win32 ## Run the Windows programs under Wine (win32: its imports only).
	cmake --build --preset win64 -j $(JOBS) --target faultProbe handleLauncher windowsTexts
	tests/windows/runWindowsTests $(WIN64_BUILD) $(WIN32_BUILD)
	@$(MAKE) --no-print-directory soak-windows
