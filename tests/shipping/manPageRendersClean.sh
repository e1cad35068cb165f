#!/usr/bin/env bash
# The manual page renders without a single warning, under groff with every
# warning enabled and under mandoc's checker (tools/install-deps installs both),
# and its NAME line reaches whatis whole, as man-db's lexgrog reads it.
set -euo pipefail
page=$1

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -s "$page" ] || fail "no manual page at $page"
grep -q '@[A-Za-z_]*@' "$page" && fail "$page holds an unreplaced @VARIABLE@"

warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on $page: $warnings"
[ -z "$warnings" ] || fail "groff warns on $page:"$'\n'"$warnings"

lint=$(mandoc -Tlint -Wwarning "$page" 2>&1) || fail "mandoc -Tlint on $page:"$'\n'"$lint"
[ -z "$lint" ] || fail "mandoc -Tlint on $page:"$'\n'"$lint"

# Every section the page promises is there, in this order.
sections=$(grep -E '^\.SH ' "$page" | sed -e 's/^\.SH //' -e 's/"//g' | tr '\n' '|')
expected='NAME|SYNOPSIS|DESCRIPTION|OPTIONS|INPUT|OUTPUT|EXIT STATUS|DIAGNOSTICS|REQUIREMENTS|'
[ "$sections" = "$expected" ] || fail "sections are $sections, expected $expected"
whatis=$(lexgrog "$page" | sed 's/^[^:]*: //')
expected='"skcalc - console calculator for the products S*R*N and N*T"'
[ "$whatis" = "$expected" ] || fail "whatis reads $whatis, expected $expected"
echo "manual page renders clean: $page"
