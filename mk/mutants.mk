# Mutation testing: how many small faults put into the product the tests
# catch. `make mutants` runs tools/mutants on the C++ of app/, console/,
# runtime/, extended/ and platform/: each mutant in a worker's own copy of the
# tree and build folder, against its floor's tests (ctest -L), then the rest
# of the native suite; FILES=... or SINCE=COMMIT for one file or one change,
# SAMPLE=N with SEED=S for a seeded sample of each file's, TIERS=cross,windows,
# x86-32,node,browser,soft,sanitize for the survivors on those tiers too,
# EXCLUDE="TEST ..." for tests that are no judge of a mutant. JOBS is
# the number of workers (4 unless given), each building and testing with
# MUTANTS_WORKER_JOBS. `make mutants-web` runs Stryker on web/ (stryker.config.mjs,
# MUTANTS_WEB picks the folder).
# Reports: $(BUILD)/mutants/mutants.txt and $(BUILD)/mutants-web/.
MUTANTS_JOBS = $(if $(filter command line environment,$(origin JOBS)),$(JOBS),4)
MUTANTS_WORKER_JOBS ?= 2
MUTANTS_OPTIONS = --jobs $(MUTANTS_JOBS) --worker-jobs $(MUTANTS_WORKER_JOBS) --out $(BUILD)/mutants
# Stryker 10 needs Node 22 or later: the Node 24 that test-node fetches runs
# it, while the tests it starts keep the node on PATH.
STRYKER_NODE ?= $(WASM_BUILD)/nodeLines/node_modules/node24/bin/node

.PHONY: mutants mutants-web mutants-page-tests

##@ Measuring the tests

mutants: deps ## Mutants of the C++ product against the tests (FILES, SINCE, SAMPLE, SEED, TIERS, JOBS workers).
	tools/mutants $(MUTANTS_OPTIONS)

mutants-web: node_modules/.package-lock.json test-node ## Mutants of web/ under Stryker (MUTANTS_WEB=node, page or build).
	$(if $(filter page,$(MUTANTS_WEB)),cmake --build $(WASM_BUILD) -j $(JOBS) --target trapProbe byteProbe)
	MUTANTS_WEB_SAMPLE=$(MUTANTS_WEB_SAMPLE) MUTANTS_WEB_SEED=$(MUTANTS_WEB_SEED) \
	  $(STRYKER_NODE) node_modules/@stryker-mutator/core/bin/stryker.js run stryker.config.mjs
	$(if $(filter page,$(MUTANTS_WEB)),node tests/web/browser/mutantSample.mjs $(MUTANTS_WEB_SEED) $(MUTANTS_WEB_SAMPLE) \
	  --table $(BUILD)/mutants-web/page/mutants.json tests/mutants/equivalent.tsv \
	  | tee $(BUILD)/mutants-web/page/sample.txt)

# One run of the page's tests in Stryker's sandbox, the command of
# MUTANTS_WEB=page: for a mutant out of its file's seeded sample
# (MUTANTS_WEB_SAMPLE of each file's, seed MUTANTS_WEB_SEED;
# tests/web/browser/mutantSample.mjs) nothing. Else the site alone built again
# (around the checkout's program and probes, MUTANTS_WASM) into a folder of
# the run's own (named after its shell's process, removed after), the active mutant's id carried into the page's
# scripts (tests/web/browser/mutantActive.mjs); then the tests in Chromium,
# ended at the first failing one (tests/web/browser/firstFailure.mjs), and
# only when they all pass, in Firefox ESR and WebKitGTK. Each worker's
# server and browsers take free ports and profiles of their own.
MUTANTS_WEB_SAMPLE ?= 50
MUTANTS_WEB_SEED ?= 1
MUTANTS_PAGE_TESTS = --test-concurrency=1 tests/web/browser/page.test.mjs tests/web/browser/host.test.mjs \
  tests/web/browser/display.test.mjs tests/web/browser/offline.test.mjs tests/web/browser/serviceWorker.test.mjs
mutants-page-tests: export WASM_BUILD = $(MUTANTS_WASM)
mutants-page-tests: export NODE_OPTIONS = --import=$(CURDIR)/tests/web/browser/mutantActive.mjs
mutants-page-tests: ## One run of the page's tests for make mutants-web MUTANTS_WEB=page (Stryker starts it).
	@if [ -n "$$__STRYKER_ACTIVE_MUTANT__" ] && ! node tests/web/browser/mutantSample.mjs \
	  $(MUTANTS_WEB_SEED) $(MUTANTS_WEB_SAMPLE) "$$__STRYKER_ACTIVE_MUTANT__"; then \
	  echo "mutant $$__STRYKER_ACTIVE_MUTANT__: not in the sample"; exit 0; fi; \
	set -e; WEB_BUILD=build-web-mutant-$$$$; export WEB_BUILD; trap 'rm -rf "$$WEB_BUILD" "$$WEB_BUILD-shots"' EXIT; \
	node web/build/buildSite.mjs $$WEB_BUILD $(MUTANTS_WASM)/skcalc.wasm; \
	WEB_ENGINES=chromium node tests/web/browser/firstFailure.mjs $(MUTANTS_PAGE_TESTS); \
	WEB_ENGINES=firefox,webkit node --test $(MUTANTS_PAGE_TESTS)
