#!/usr/bin/env bash
# tools/configure and CMAKE_FLAGS, in a copy of the source tree: quoted words
# reach CMake whole, and are recorded as applied; on that configured folder,
# flags that cannot be split into words (an unbalanced quote) stop it with a
# message that says so, before its record or its cache is touched.
# usage: configureFlags.sh SOURCE
set -uo pipefail
source=$(cd "$1" && pwd)
source "$source/tests/support/checks.sh"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
tar -C "$source" --exclude='./build*' --exclude=./.git --exclude=./node_modules --exclude=./dist -cf - . |
  tar -C "$copy" -xf - || exit 1

quoted() {
  (cd "$copy" && CMAKE_FLAGS="-DSKCALC_MAINTAINER='O\"Brien <ob@example.invalid>'" tools/configure build default) \
    >"$copy/quoted.log" 2>&1 || { tail -5 "$copy/quoted.log"; return 1; }
  grep -qx 'SKCALC_MAINTAINER:STRING=O"Brien <ob@example.invalid>' "$copy/build/CMakeCache.txt" ||
    { echo "cache: $(grep SKCALC_MAINTAINER "$copy/build/CMakeCache.txt")"; return 1; }
  [ "$(sed -n 2p "$copy/build/.configured")" = "-DSKCALC_MAINTAINER='O\"Brien <ob@example.invalid>'" ] ||
    { echo "recorded: $(cat "$copy/build/.configured")"; return 1; }
}

# On the folder the check above configured: its record and its cache are
# the same bytes after as before.
unbalanced() {
  local status before after
  before=$(cd "$copy/build" && sha256sum .configured CMakeCache.txt 2>&1)
  (cd "$copy" && CMAKE_FLAGS="-DM=O'Brien" tools/configure build default) >"$copy/unbalanced.log" 2>&1 &&
    status=0 || status=$?
  [ "$status" -ne 0 ] || { echo "status 0"; return 1; }
  grep -q "cannot split CMAKE_FLAGS" "$copy/unbalanced.log" || { echo "says: $(cat "$copy/unbalanced.log")"; return 1; }
  after=$(cd "$copy/build" && sha256sum .configured CMakeCache.txt 2>&1)
  [ "$after" = "$before" ] || { printf 'before:\n%s\nafter:\n%s\n' "$before" "$after"; return 1; }
}

check "a quoted word reaches CMake whole and is recorded" quoted
check "flags with an unbalanced quote stop it, and nothing recorded changes" unbalanced
reportChecks "tools/configure and CMAKE_FLAGS"
