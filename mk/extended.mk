# The software Extended on this machine: `make soft` builds the calculator
# with it (build-soft), `make test-soft` runs the test suite against it (the
# soft-tests preset leaves out the fresh-machine check, which builds the
# default program from a clone whatever this folder holds).
# `make soak-extended OPS=N` holds N software operations against the x87 unit.
SOFT_BUILD = build-soft
OPS ?= 1000000000

.PHONY: soft soft-test-build test-soft soak-extended bench-soft

##@ The software Extended
soft: build-deps ## Build the calculator on the software Extended in build-soft/.
	@$(call configure,$(SOFT_BUILD),soft,soft-tests)
	cmake --build --preset soft -j $(JOBS)

soft-test-build: deps ## Build the test suite on the software Extended in build-soft/.
	@$(call configure,$(SOFT_BUILD),soft-tests)
	cmake --build --preset soft-tests -j $(JOBS)

test-soft: soft-test-build ## Run the test suite on the software Extended.
	ctest --preset soft-tests -j $(JOBS)

soak-extended: test-build ## Hold OPS (10^9) software operations against the x87 unit.
	./$(BUILD)/tests/extended/extendedSoak $(OPS)

# The conversions on both variants side by side.
bench-soft: test-build soft-test-build ## Compare the conversions on the software Extended and the x87 unit.
	tools/bench-soft $(BUILD) $(SOFT_BUILD)
