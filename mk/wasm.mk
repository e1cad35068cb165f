# WebAssembly: `make wasm` builds the calculator as a WASI module
# (build-wasm/skcalc.wasm), `make npm` packs it with its Node launcher
# (build-wasm/skcalc-<version>-node.tgz), `make test-node` replays the
# dialogue corpus and the command lines through the launcher, checks
# locations, traps and the package, and runs the package on Node 18.17.0 (the
# lowest it needs) and the latest 18, 20, 22 and 24 (each from the npm
# registry), and on Node 18.16.1, 18.0.0 and 16, which it refuses.
WASM_BUILD = build-wasm

.PHONY: wasm wasm-deps npm test-node bench-node

wasm-deps:
	@tools/install-deps wasm

wasm: wasm-deps
	@$(call configure,$(WASM_BUILD),wasm)
	cmake --build --preset wasm -j $(JOBS)

npm: wasm
	cmake --build $(WASM_BUILD) --target npmPackage

test-node: npm
	cmake --build $(WASM_BUILD) -j $(JOBS) --target trapProbe
	node --test tests/wasm/trapFault.test.mjs
	tests/wasm/runNodeTests $(WASM_BUILD)
	tests/wasm/checkNpmPackage.sh $(WASM_BUILD)
	tests/wasm/testNodeLines.sh $(WASM_BUILD)

# The typical dialogue through the Node launcher beside the native program.
bench-node: build npm
	tools/bench-node $(BUILD)/skcalc $(WASM_BUILD)/package/skcalc.js
