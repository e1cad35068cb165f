# The downloads, each built by `tools/make-dist` from a release configure of
# its own in $(DIST_BUILD)/<preset>, never from the folders above. Which
# build gets which download is platforms.tsv's: the Debian packages of every
# Linux build, the RPM and Arch Linux packages of the processors those
# distributions ship, one OCI archive with an image for each Linux processor,
# the zips for 64-bit and 32-bit Windows, the npm package of the WebAssembly
# program, and the sources of the commit (git archive), gathered in dist/
# with their SHA-256 sums. The same commit gives the same bytes wherever,
# whenever and by whomever it is built. `make test-dist` unpacks or installs
# each and runs it: the Debian packages natively or under their qemu
# (lintian on each), the RPM packages installed into a scratch root with
# rpm (rpmlint on each), the Arch packages with pacman, the OCI images read
# by skopeo and the amd64 one run by podman, the win64 zip under wine64, the
# 32-bit x86 programs (i386 and win32) in the i386 guest of `make
# test-x86-32`, the npm package installed into a prefix of its own under
# Node, the sources through their own `make run`. `make test-reproducible`
# builds everything again in another folder under umask 077 and compares
# the bytes. Both fail if they change the owner or mode of a file of the
# checkout's git directory or of the user's home
# (tests/shipping/ownersUnchanged.sh).
DIST = dist
DIST_BUILD = build-dist

.PHONY: dist dist-deps test-dist test-reproducible

##@ Downloads
dist-deps: ## Install the packages that every download needs.
	@tools/install-deps build $(CROSS_LINUX) windows wasm dist

dist: dist-deps ## Build every download reproducibly into dist/ with SHA-256 sums.
	tools/make-dist $(DIST) $(DIST_BUILD) $(JOBS)

test-dist: dist ## Unpack each download and run it where it runs; lintian on each .deb.
	@tools/install-deps x86-32
	tests/shipping/ownersUnchanged.sh tests/shipping/distPackages.sh $(DIST) $(WIN64_BUILD)

test-reproducible: dist ## Build the downloads again elsewhere under umask 077 and compare bytes.
	tests/shipping/ownersUnchanged.sh tests/shipping/reproducible.sh $(DIST)
