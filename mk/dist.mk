# The packages users download, each made by CPack in its own build folder
# (`cmake --build FOLDER --target package`): the Debian packages for amd64,
# arm64, riscv64 and i386, the zips for 64-bit and 32-bit Windows, the npm
# package of the WebAssembly program (`make npm`) and the sources as a tarball
# (`--target package_source`), gathered in dist/ with
# their SHA-256 sums. `make test-dist` unpacks each and runs it: the Debian
# packages natively or under their qemu, the zips under wine64, the npm
# package installed into a prefix of its own under Node, the sources through
# their own `make run`.
DIST = dist
DEB_BUILDS = $(BUILD) $(AARCH64_BUILD) $(RISCV64_BUILD) $(I686_BUILD)
ZIP_BUILDS = $(WIN64_BUILD) $(WIN32_BUILD)

.PHONY: dist test-dist

dist: build aarch64 riscv64 i686 win64 win32 npm
	rm -rf $(DIST)
	mkdir -p $(DIST)
	for folder in $(DEB_BUILDS) $(ZIP_BUILDS); do \
	  rm -f $$folder/skcalc_*.deb $$folder/skcalc-*.zip && \
	  cmake --build $$folder --target package >$$folder/package.log || { cat $$folder/package.log; exit 1; }; \
	done
	rm -f $(BUILD)/skcalc-*.tar.gz
	cmake --build $(BUILD) --target package_source >$(BUILD)/package.log || { cat $(BUILD)/package.log; exit 1; }
	cp $(foreach folder,$(DEB_BUILDS),$(folder)/skcalc_*.deb) $(foreach folder,$(ZIP_BUILDS),$(folder)/skcalc-*.zip) \
	  $(BUILD)/skcalc-*.tar.gz $(WASM_BUILD)/skcalc-*.tgz $(DIST)/
	cd $(DIST) && sha256sum skcalc* >SHA256SUMS && cat SHA256SUMS

test-dist: dist
	tests/shipping/distPackages.sh $(DIST) $(WIN64_BUILD)
