#!/usr/bin/env bash
# Both Windows programs import from KERNEL32.dll alone, are console programs,
# and have no static constructor for their empty __main to skip.
# usage: checkImports.sh WIN64_BUILD WIN32_BUILD
set -uo pipefail
source "$(dirname "$0")/../support/checks.sh"

# The value seen is the one wanted, or says what it is.
same() {
  [ "$1" = "$2" ] || { echo "got '$1', expected '$2'"; return 1; }
}

# The constructor list, from the addresses of its start and of the list that
# follows it, holds only its two end markers; a program without either
# symbol fails.
constructorList() {
  local start=$1 end=$2 pointerSize=$3
  [ -n "$start" ] || { echo "nm finds no __CTOR_LIST__"; return 1; }
  [ -n "$end" ] || { echo "nm finds no __DTOR_LIST__"; return 1; }
  same "$((16#$end - 16#$start))" "$((2 * pointerSize))"
}

checkProgram() {
  local tools=$1 program=$2 pointerSize=$3
  local headers
  headers=$("$tools-objdump" -p "$program")
  check "$program imports" same "$(grep 'DLL Name:' <<<"$headers" | awk '{print $3}' | paste -sd' ')" KERNEL32.dll
  check "$program subsystem" same "$(awk '$1 == "Subsystem" {print $3, $4}' <<<"$headers")" "(Windows CUI)"
  local start end
  start=$("$tools-nm" "$program" | awk '$3 ~ /^_?__CTOR_LIST__$/ {print $1; exit}')
  end=$("$tools-nm" "$program" | awk '$3 ~ /^_?__DTOR_LIST__$/ {print $1; exit}')
  check "$program constructor list" constructorList "$start" "$end" "$pointerSize"
}

checkProgram x86_64-w64-mingw32 "$1/skcalc.exe" 8
checkProgram i686-w64-mingw32 "$2/skcalc.exe" 4
reportChecks "imports"
