#!/usr/bin/env bash
# tools/install-deps as a user who may install nothing, on a copy of tools/
# with a group of its own: where dpkg keeps the record, a package counts as
# installed only when dpkg has it, whatever file is there; without
# dpkg-query on the PATH, its file (a pattern) or its program on the PATH
# decides, and the build and test groups this machine has are all found so;
# a missing package is named with its group, and the build goes on (status
# 0). Nothing is installed: the run is never root's.
# usage: installDeps.sh SOURCE
set -uo pipefail
source=$(cd "$1" && pwd)
source "$source/tests/support/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp -r "$source/tools" "$work/tools"
# A package no release has, shown by a file every machine has, and one
# shown by a program on the PATH.
printf '# A check of its own.\nno-such-package-skcalc /bin/s[h]\nno-such-program-skcalc /usr/bin/no-such-program-skcalc\n' \
  >"$work/tools/deps/own"
chmod -R a+rX "$work/tools"

# A user who may not install: nobody when this runs as root.
asUser=()
[ "$(id -u)" -ne 0 ] || asUser=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# A PATH of the tools install-deps uses, without dpkg and apt.
mkdir "$work/bin"
for tool in bash env sed id xargs sort dirname mktemp cat grep echo; do
  ln -s "$(type -P "$tool")" "$work/bin/$tool"
done

# runInstallDeps NAME PATH GROUP...: its status, and what it wrote, in NAME.
runInstallDeps() {
  local name=$1 path=$2
  shift 2
  (cd / && "${asUser[@]}" env HOME=/nonexistent PATH="$path" "$work/tools/install-deps" "$@") \
    >"$work/$name.out" 2>&1
  echo $? >"$work/$name.status"
}

withDpkg() {
  runInstallDeps dpkg "$PATH" build own
  [ "$(cat "$work/dpkg.status")" = 0 ] || { echo "status $(cat "$work/dpkg.status")"; cat "$work/dpkg.out"; return 1; }
  grep -qx '  own: no-such-package-skcalc no-such-program-skcalc' "$work/dpkg.out" ||
    { echo "says:"; cat "$work/dpkg.out"; return 1; }
}

withoutDpkg() {
  runInstallDeps plain "$work/bin" build test own
  [ "$(cat "$work/plain.status")" = 0 ] || { echo "status $(cat "$work/plain.status")"; cat "$work/plain.out"; return 1; }
  # Only the program nothing provides is missing, and no other group is named.
  grep -qx '  own: no-such-program-skcalc' "$work/plain.out" && [ "$(grep -c '^  [^ ]*: ' "$work/plain.out")" = 1 ] ||
    { echo "says:"; cat "$work/plain.out"; return 1; }
}

command -v dpkg-query >/dev/null || { echo "FAIL: no dpkg-query on this machine"; exit 1; }
check "with dpkg: dpkg's record decides; the missing are named by group, status 0" withDpkg
check "without dpkg-query: files and programs decide; the build and test groups are found" withoutDpkg
reportChecks "tools/install-deps"
