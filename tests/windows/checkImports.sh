#!/usr/bin/env bash
# Both Windows programs import from KERNEL32.dll alone, are console programs,
# and have no static constructor for their empty __main to skip.
# usage: checkImports.sh WIN64_BUILD WIN32_BUILD
set -uo pipefail
passed=0
failed=0

expect() {
  local name=$1 seen=$2 wanted=$3
  if [ "$seen" = "$wanted" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $name: got '$seen', expected '$wanted'"
  fi
}

check() {
  local tools=$1 program=$2 pointerSize=$3
  local headers
  headers=$("$tools-objdump" -p "$program")
  expect "$program imports" "$(grep 'DLL Name:' <<<"$headers" | awk '{print $3}' | paste -sd' ')" KERNEL32.dll
  expect "$program subsystem" "$(awk '$1 == "Subsystem" {print $3, $4}' <<<"$headers")" "(Windows CUI)"
  # The constructor list holds only its two end markers.
  local start end
  start=$("$tools-nm" "$program" | awk '$3 ~ /^_?__CTOR_LIST__$/ {print $1; exit}')
  end=$("$tools-nm" "$program" | awk '$3 ~ /^_?__DTOR_LIST__$/ {print $1; exit}')
  expect "$program constructor list" "$((16#$end - 16#$start))" "$((2 * pointerSize))"
}

check x86_64-w64-mingw32 "$1/skcalc.exe" 8
check i686-w64-mingw32 "$2/skcalc.exe" 4
echo "imports: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
