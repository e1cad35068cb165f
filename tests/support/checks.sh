# A tally of named checks, for the test scripts (sourced): `check NAME
# COMMAND...` runs the command and counts it passed or failed, naming each
# (whatever the command prints says why a failure failed); `reportChecks
# TITLE` prints the tally and fails if any check failed or none ran.
# tests/support/checks.py is the same tally for the Python checks.
passed=0 failed=0

check() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    echo "FAIL: $name"
    failed=$((failed + 1))
  fi
}

reportChecks() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
}
