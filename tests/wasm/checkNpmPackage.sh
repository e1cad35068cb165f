#!/usr/bin/env bash
# The npm package as a file: its name, its members with their modes, its
# manual page and licence, and the same bytes from two packs, one under
# umask 022 and one under umask 077 with every staged file left unreadable
# to others, as a checkout made under that umask would leave it.
# usage: checkNpmPackage.sh BUILD
set -euo pipefail
build=$1
version=$("$(dirname "$0")/../../tools/project-version")
package=$build/skcalc-$version-node.tgz
source "$(dirname "$0")/../support/checks.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(umask 022 && cmake --build "$build" --target npmPackage >/dev/null)
cp "$package" "$scratch/022.tgz"
chmod -R go-rwx "$build/package"
(umask 077 && cmake --build "$build" --target npmPackage >/dev/null)
check "packs under umask 022 and 077 give the same bytes" cmp -s "$package" "$scratch/022.tgz"

expected="-rw-r--r-- package/LICENSE
-rw-r--r-- package/README.md
-rw-r--r-- package/package.json
-rw-r--r-- package/runModule.js
-rw-r--r-- package/skcalc.1
-rwxr-xr-x package/skcalc.js
-rw-r--r-- package/skcalc.wasm
-rw-r--r-- package/trapFault.js"
members=$(tar tvzf "$package" | awk '{print $1, $6}' | LC_ALL=C sort -k2)
check "members and modes: $members" test "$members" = "$expected"
tar xzf "$package" -C "$scratch"
licence=$(dirname "$0")/../../LICENSE
check "LICENSE is the repository's, then the notices of wasi-libc and compiler-rt" sh -c '
  head -c "$(wc -c <"$2")" "$1" | cmp -s - "$2" && grep -q "^wasi-libc" "$1" && grep -q "^compiler-rt" "$1"' _ \
  "$scratch/package/LICENSE" "$licence"
check "package.json names the licence, the manual page and Node 18.17" node -e '
  const p = require(process.argv[1]);
  process.exit(p.license === "MIT" && JSON.stringify(p.man) === JSON.stringify(["./skcalc.1"]) && p.engines.node === ">=18.17.0" ? 0 : 1);
' "$scratch/package/package.json"
check "skcalc.1 is the manual page" grep -q '^\.TH SKCALC 1' "$scratch/package/skcalc.1"
reportChecks "npm package $(basename "$package")"
