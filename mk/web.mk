# The calculator in the browser. `make web` builds $(WEB_BUILD), a static
# site: the page from web/page, its own scripts bundled by esbuild, and the
# wasm program. `make serve` serves it on 127.0.0.1 as a static host does
# (precompressed copies, cache headers) for a person to open; `make
# test-browser` drives it in Chromium, Firefox ESR and WebKitGTK (WEB_ENGINES
# picks some), `make test-web` adds the tests under Node, `make bench-web`
# measures how soon it shows the first prompt in each engine, cold and warm,
# beside a blank page from the same server, and Lighthouse's scores. The
# tests' screenshots go to $(WEB_BUILD)-shots, outside the site. WEB_WASM names another module to put on the page instead of the
# program `make wasm` builds.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_WASM ?= $(WASM_BUILD)/skcalc.wasm

.PHONY: web web-deps serve test-serve test-browser test-web bench-web

##@ The browser page
web-deps: ## Install the browsers and the virtual display of the browser tests.
	@tools/install-deps web

# npm ci writes this file last, so an interrupted install is run again.
node_modules/.package-lock.json: package.json package-lock.json | web-deps
	npm ci --no-audit --no-fund

# The site is built by web/build/buildSite.mjs: the scripts and styles
# bundled and minified by esbuild, precompressed copies beside the files.
web: $(if $(filter $(WASM_BUILD)/skcalc.wasm,$(WEB_WASM)),wasm) node_modules/.package-lock.json ## Build the page as a static site in build-web/ (WEB_WASM picks the module).
	node web/build/buildSite.mjs $(WEB_BUILD) $(WEB_WASM)

serve: web ## Serve the site on 127.0.0.1:WEB_PORT (8000) for a person to open.
	node web/build/serve.mjs $(WEB_BUILD) $(WEB_PORT)

test-browser: web ## Drive the page in Chromium, Firefox ESR and WebKitGTK (WEB_ENGINES picks).
	cmake --build $(WASM_BUILD) -j $(JOBS) --target trapProbe byteProbe
	WEB_BUILD=$(WEB_BUILD) WASM_BUILD=$(WASM_BUILD) node --test --test-concurrency=1 \
	  tests/web/browser/page.test.mjs tests/web/browser/host.test.mjs tests/web/browser/offline.test.mjs \
	  tests/web/browser/serviceWorker.test.mjs tests/web/browser/display.test.mjs

test-serve: web ## Test make serve's server and the site's build: headers, refusals, names.
	WEB_BUILD=$(WEB_BUILD) node --test tests/web/serve.test.mjs tests/web/build.test.mjs

test-web: test-node test-serve test-browser ## Run test-node, test-serve and test-browser.

bench-web: web ## Measure the first prompt in each engine and the Lighthouse scores.
	node tests/web/browser/firstPrompt.mjs $(WEB_BUILD)
	node tests/web/browser/lighthouse.mjs $(WEB_BUILD)
