#!/usr/bin/env bash
# Installs the build into a fresh prefix as a user would, reads the installed
# manual page with man, both by file and by name, and runs the installed
# program.
set -euo pipefail
cmake=$1 build=$2 version=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/dialogue.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"

program=$prefix/bin/skcalc
page=$prefix/share/man/man1/skcalc.1
[ -x "$program" ] || fail "no executable $program"
[ -f "$page" ] || fail "no manual page $page"

# The page by its file, rendered as a reader sees it.
MANPAGER=cat MANWIDTH=80 man -l "$page" >"$work/page.txt" 2>"$work/man.err" ||
  fail "man -l $page failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man -l $page warns: $(cat "$work/man.err")"
for heading in NAME SYNOPSIS DESCRIPTION INPUT OUTPUT 'EXIT STATUS' DIAGNOSTICS REQUIREMENTS; do
  grep -q "^$heading\$" "$work/page.txt" || fail "rendered page lacks the section $heading"
done
grep -q '^ *skcalc - console calculator' "$work/page.txt" || fail "rendered page lacks its NAME line"
grep -q "skcalc $version" "$work/page.txt" || fail "rendered page does not name version $version"
grep -q 'S=R=N=SK 24.00T=TK 20.00' "$work/page.txt" || fail "rendered page lacks the sample output"
grep -q 'Runtime error 106 at' "$work/page.txt" || fail "rendered page lacks the error line"

# The page by name, from where it was installed.
MANPAGER=cat MANWIDTH=80 man -M "$prefix/share/man" skcalc >"$work/byname.txt" 2>"$work/man.err" ||
  fail "man -M $prefix/share/man skcalc failed: $(cat "$work/man.err")"
cmp -s "$work/page.txt" "$work/byname.txt" || fail "man skcalc by name differs from man -l"

checkDialogue "$program" "$work"
echo "installed into $prefix: bin/skcalc runs, man skcalc renders"
