# Which product lines and branches the native suite reaches: the test suite
# built with clang's source-based coverage in $(COVERAGE_BUILD) (preset
# coverage), run by its test preset, which leaves out the tests the profile
# run-time itself disturbs (the counted system calls and heap, the closed
# standard handles it takes a profile file on, the file-size limits under
# which it cannot write one, the package of a dynamically linked program);
# then tools/coverage prints a table per folder and the unreached lines and
# branches of each file, also written to $(COVERAGE_BUILD)/coverage.txt, and
# fails when they differ from tests/coverage/unreached.tsv. A profile is
# named by its process's pid and its program (%p%1m): a busy machine reuses
# pids within one run, and a reused pid then adds to the file of the same
# program rather than overwriting another's.
COVERAGE_BUILD = build-coverage

.PHONY: coverage

##@ Measuring the tests
coverage: deps ## Lines and branches the native suite reaches, per folder, held to tests/coverage/unreached.tsv.
	@tools/install-deps fuzz
	@# The profile files' names and the flags come from the preset, which a
	@# folder configured before it changed would not see: configured again.
	@[ ! $(COVERAGE_BUILD)/.configured -ot CMakePresets.json ] || rm -f $(COVERAGE_BUILD)/.configured
	@$(call configure,$(COVERAGE_BUILD),coverage)
	cmake --build --preset coverage -j $(JOBS)
	rm -rf $(COVERAGE_BUILD)/profiles
	@status=0; ctest --preset coverage -j $(JOBS) || status=$$?; \
	  tools/coverage $(COVERAGE_BUILD) . && exit $$status
