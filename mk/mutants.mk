# Mutation testing: how many small faults put into the product the tests
# catch. `make mutants` runs tools/mutants on the C++ of app/, console/,
# runtime/, extended/ and platform/: each mutant in a worker's own copy of the
# tree and build folder, against its floor's tests (ctest -L), then the rest
# of the native suite; FILES=... or SINCE=COMMIT for one file or one change,
# SAMPLE=N with SEED=S for a seeded sample of each file's, TIERS=cross,windows,
# x86-32,node,browser,soft,sanitize for the survivors on those tiers too. JOBS is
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

.PHONY: mutants mutants-web

##@ Measuring the tests

mutants: deps ## Mutants of the C++ product against the tests (FILES, SINCE, SAMPLE, SEED, TIERS, JOBS workers).
	tools/mutants $(MUTANTS_OPTIONS)

mutants-web: node_modules/.package-lock.json test-node ## Mutants of web/ under Stryker (MUTANTS_WEB=node, page or build).
	$(STRYKER_NODE) node_modules/@stryker-mutator/core/bin/stryker.js run stryker.config.mjs
