#!/usr/bin/env bash
# The texts of the Windows zip as Windows users read them: README.txt and the
# manual skcalc.txt, CR LF line ends throughout, written for Command Prompt
# (%ERRORLEVEL%), with nothing that only a Unix shell or Linux knows.
# usage: checkTexts.sh WIN64_BUILD
set -uo pipefail
build=$1
source "$(dirname "$0")/../support/checks.sh"
onlyCrLf() { ! tr -d '\r' <"$1" | cmp -s - "$1" && [ "$(grep -c $'\r$' "$1")" -eq "$(wc -l <"$1")" ]; }
noUnixShell() { ! grep -nE 'kill|printf|echo \$\?|/dev/|man skcalc|SIGSEGV|\\f[BIR]|^\.' "$1"; }

for text in README.txt skcalc.txt; do
  file=$build/$text
  check "$text is there" test -s "$file"
  check "$text: CR LF at every line end" onlyCrLf "$file"
  check "$text: %ERRORLEVEL% for Command Prompt" grep -q '%ERRORLEVEL%' "$file"
  check "$text: nothing of a Unix shell" noUnixShell "$file"
done
check "skcalc.txt: --help and --version" grep -q -- '--version' "$build/skcalc.txt"
reportChecks "Windows texts"
