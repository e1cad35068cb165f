# WebAssembly: `make wasm` builds the calculator as a WASI module
# (build-wasm/skcalc.wasm), `make npm` packs it with its Node launcher
# (build-wasm/skcalc-<version>-node.tgz), `make test-node` replays the
# dialogue corpus and the command lines through the launcher, checks
# locations, traps and the package, and runs the package on Node 18.17.0 (the
# lowest it needs) and the latest 18, 20, 22 and 24 (each from the npm
# registry), and on Node 18.16.1, 18.0.0, 16 and 12, which it refuses.
WASM_BUILD = build-wasm

.PHONY: wasm wasm-deps npm test-node bench-node

##@ WebAssembly and Node
wasm-deps: ## Install clang, wasi-libc and binaryen for the WebAssembly build.
	@tools/install-deps wasm

wasm: wasm-deps ## Build the calculator as a WASI module, build-wasm/skcalc.wasm.
	@$(call configure,$(WASM_BUILD),wasm)
	cmake --build --preset wasm -j $(JOBS)

npm: wasm ## Pack the module with its Node launcher as an npm package.
	cmake --build $(WASM_BUILD) --target npmPackage

test-node: npm ## Run the Node tests and the npm package on Node 18.17 to 24 (older ones refused).
	cmake --build $(WASM_BUILD) -j $(JOBS) --target trapProbe
	node --test tests/wasm/trapFault.test.mjs
	tests/wasm/runNodeTests $(WASM_BUILD)
	tests/wasm/checkNpmPackage.sh $(WASM_BUILD)
	tests/wasm/testNodeLines.sh $(WASM_BUILD)

# The typical dialogue through the Node launcher beside the native program.
bench-node: build npm ## Time the typical dialogue through Node beside the native program.
	tools/bench-node $(BUILD)/skcalc $(WASM_BUILD)/package/skcalc.js
