#!/usr/bin/env bash
# The files are written as the project writes them: every C and C++ file of
# the tree as clang-format lays it out (.clang-format), and no line of a C,
# C++ or Python file, the Python tools without a suffix included, over the
# 120 columns .editorconfig sets for them.
set -euo pipefail
root=$1
source "$(dirname "$0")/../support/checks.sh"
cd "$root"
format=$(command -v clang-format-14 || command -v clang-format) || { echo "FAIL: no clang-format"; exit 1; }

mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.c')
unformatted() {
  local file out=""
  for file in "${sources[@]}"; do
    "$format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1 || out+="  $file"$'\n'
  done
  [ -z "$out" ] || { printf 'not as clang-format lays it out (%s -i FILE):\n%s' "$format" "$out"; return 1; }
}
check "every C and C++ file as clang-format lays it out" unformatted

# The files .editorconfig gives 120 columns, by its own patterns.
mapfile -t limited < <({ git ls-files '*.cpp' '*.h' '*.c' '*.py'
  sed -n 's/^\[{\(.*\)}\]$/\1/p' .editorconfig | tr ',' '\n' | grep '^tools/'; } | sort -u)
longLines() {
  local found
  found=$(awk 'length > 120 { print "  " FILENAME ":" FNR ": " length " columns" }' "${limited[@]}")
  [ -z "$found" ] || { echo "$found"; return 1; }
}
check "no line over 120 columns in C, C++ and Python" longLines
reportChecks "code format"
