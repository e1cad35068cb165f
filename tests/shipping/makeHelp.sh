#!/usr/bin/env bash
# `make help` is complete and true to its sources: every phony target that
# make reads (Makefile and mk/*.mk) is listed with a line of its own, nothing
# else is, `make` alone still builds `all`, and the presets section names
# exactly the configure presets `cmake --list-presets` names, each with a
# target that configures it, as does the preset table of doc/building.md.
set -euo pipefail
root=$1
source "$(dirname "$0")/../support/checks.sh"

# A make of its own, not the jobs and variables of a make that runs ctest.
unset MAKEFLAGS MFLAGS MAKELEVEL
help=$(make -C "$root" --no-print-directory help)
# The rule database as make reads it, without building anything.
database=$(make -C "$root" --no-print-directory -pRrq __no-target__ 2>/dev/null || true)

phony=$(sed -n 's/^\.PHONY: //p' <<<"$database" | tr ' ' '\n' | sed '/^$/d' | sort -u)
listed=$(sed -n '/^Presets /q; s/^  \([^ ]*\)  *[^ ].*$/\1/p' <<<"$help" | sort)
presetsListed=$(sed -n '/^Presets /,$s/^  \([^ ]*\) .*$/\1/p' <<<"$help" | sort)
presetsKnown=$(cd "$root" && cmake --list-presets=configure |
  sed -n 's/^  "\([^"]*\)".*$/\1/p' | sort)

sameLists() {  # what, expected, actual
  [ "$2" = "$3" ] && return
  echo "$1:"
  diff <(echo "$2") <(echo "$3") | sed -n 's/^</  missing:/p; s/^>/  extra:/p'
  return 1
}

nothingIn() { [ -z "$1" ] || { echo "$1"; return 1; }; }

check "every phony target listed once" sameLists "phony targets against make help" "$phony" "$listed"
check "no target listed twice" test -z "$(uniq -d <<<"$listed")"
check "the default target is all" grep -qx '.DEFAULT_GOAL := all' <<<"$database"
check "every preset listed" sameLists "cmake --list-presets against make help" "$presetsKnown" "$presetsListed"
untargeted=$(sed -n '/^Presets /,$p' <<<"$help" | awk '$2 == "-" { print "  no target configures", $1 }')
check "every preset has its target" nothingIn "$untargeted"
# The first column of doc/building.md's preset table: one or more `name`s.
presetsDocumented=$(sed -n '/^| Preset |/,/^$/p' "$root/doc/building.md" |
  awk -F'|' 'NR > 2 { print $2 }' | grep -o '`[^`]*`' | tr -d '`' | sort)
check "every preset in doc/building.md" sameLists "cmake --list-presets against doc/building.md" "$presetsKnown" "$presetsDocumented"
check "help and test read as targets" test -n "$(grep -x help <<<"$listed")" -a -n "$(grep -x test <<<"$listed")"
reportChecks "make help"
