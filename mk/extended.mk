# The software Extended on this machine: `make soft` builds the calculator
# with it (build-soft), `make test-soft` runs the test suite against it (the
# soft-tests preset leaves out the fresh-machine check, which builds the
# default program from a clone whatever this folder holds).
# `make soak-extended OPS=N` holds N software operations against the x87 unit.
SOFT_BUILD = build-soft
OPS ?= 1000000000

.PHONY: soft soft-test-build test-soft soak-extended bench-soft

soft: build-deps
	@$(call configure,$(SOFT_BUILD),soft,soft-tests)
	cmake --build --preset soft -j $(JOBS)

soft-test-build: deps
	@$(call configure,$(SOFT_BUILD),soft-tests)
	cmake --build --preset soft-tests -j $(JOBS)

test-soft: soft-test-build
	ctest --preset soft-tests -j $(JOBS)

soak-extended: test-build
	./$(BUILD)/tests/extended/extendedSoak $(OPS)

# The conversions on both variants side by side.
bench-soft: test-build soft-test-build
	tools/bench-soft $(BUILD) $(SOFT_BUILD)
