#!/usr/bin/env bash
# platforms.tsv is the one list of the builds: the documents' lists are what
# it gives (tools/platform-docs), every cross Linux row builds from the one
# toolchain and preset it parameterises and is its own dependency group, and
# no copy of a row lives on beside it (a preset, a toolchain file or a
# dependency group named after a row).
set -euo pipefail
root=$1
source "$(dirname "$0")/../support/checks.sh"
platforms() { "$root/tools/platforms" "$@"; }
cross=$(platforms --where faults=posix --where 'triple=.*-linux-gnu.*' name)

nothingIn() { [ -z "$1" ] || { echo "$1"; return 1; }; }

check "the documents' parts are the table's" "$root/tools/platform-docs" --check
presets=$(cd "$root" && cmake --list-presets=configure | sed -n 's/^  "\([^"]*\)".*$/\1/p')
check "no preset of its own for a cross Linux row" nothingIn "$(grep -Fxf <(echo "$cross") <<<"$presets" || true)"
check "every other row has its preset" nothingIn \
  "$(platforms --where 'faults=win32|wasi' name | grep -Fxvf <(echo "$presets") || true)"
toolchains=$(cd "$root/cmake/toolchains" && ls)
copies=$(platforms --where faults=posix triple | while read -r triple; do
  grep -x "$triple.cmake" <<<"$toolchains" || true
done)
check "no toolchain file of a cross Linux triple" nothingIn "$copies"
check "no dependency group file named after a cross Linux row" nothingIn \
  "$(cd "$root/tools/deps" && ls | grep -Fxf <(echo "$cross") || true)"
check "every row's fault layer is a folder of platform/" nothingIn \
  "$(platforms faults | sort -u | while read -r folder; do [ -d "$root/platform/$folder" ] || echo "no platform/$folder"; done)"
reportChecks "the table of platforms"
