# The calculator in the browser. `make web` builds $(WEB_BUILD), a static
# site: the page from web/page, xterm from node_modules and the wasm program.
# `make serve` serves it on 127.0.0.1 for a person to open; `make
# test-browser` drives it in headless Chromium, `make test-web` adds the tests
# under Node, `make bench-web` measures how soon it shows the first prompt. WEB_WASM names another module to put on the
# page instead of the program `make wasm` builds.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_WASM ?= $(WASM_BUILD)/skcalc.wasm

.PHONY: web web-deps serve test-browser test-web bench-web

web-deps:
	@tools/install-deps web

# npm ci writes this file last, so an interrupted install is run again.
node_modules/.package-lock.json: package.json package-lock.json | web-deps
	npm ci --no-audit --no-fund

# The modules of xterm are copied under a .js name, which every file server
# sends as JavaScript.
web: $(if $(filter $(WASM_BUILD)/skcalc.wasm,$(WEB_WASM)),wasm) node_modules/.package-lock.json
	rm -rf $(WEB_BUILD)
	mkdir -p $(WEB_BUILD)
	cp web/page/* $(WEB_BUILD)/
	cp node_modules/@xterm/xterm/lib/xterm.mjs $(WEB_BUILD)/xterm.js
	cp node_modules/@xterm/xterm/css/xterm.css $(WEB_BUILD)/xterm.css
	cp node_modules/@xterm/xterm/LICENSE $(WEB_BUILD)/xterm-license.txt
	cp node_modules/@xterm/addon-fit/lib/addon-fit.mjs $(WEB_BUILD)/addon-fit.js
	cp $(WEB_WASM) $(WEB_BUILD)/skcalc.wasm

serve: web
	@echo "skcalc: open http://127.0.0.1:$(WEB_PORT)/" >&2
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD) $(WEB_PORT)

test-browser: web
	cmake --build $(WASM_BUILD) -j $(JOBS) --target trapProbe
	WEB_BUILD=$(WEB_BUILD) WASM_BUILD=$(WASM_BUILD) node --test tests/web/browser/page.test.mjs tests/web/browser/host.test.mjs

test-web: test-node test-browser

bench-web: web
	node tests/web/browser/firstPrompt.mjs $(WEB_BUILD)
