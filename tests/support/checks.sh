# A tally of named checks, for the test scripts (sourced): `check NAME
# COMMAND...` runs the command and counts it passed or failed, naming each
# failure; `reportChecks TITLE` prints the tally and fails if any check did.
passed=0 failed=0

check() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAIL: $name"
    failed=$((failed + 1))
  fi
}

reportChecks() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
