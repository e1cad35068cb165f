# Runs an installed or unpacked skcalc on the typical dialogue and on an
# answer that is not a number, and asks it --help, --version and an argument
# it ignores; fails with a message naming what differs.
# Sourced by the shipping tests; needs the function fail.

checkDialogue() {
  local program=$1 work=$2 status output

  # The answers come from files, not a pipe: a program that ends before
  # printf has written would leave printf a broken pipe, and under pipefail
  # its 141 would stand as the program's status.
  printf '2\n3\n4\n5\n\n' >"$work/answers"
  printf 'abc\n' >"$work/wrong-answer"
  "$program" <"$work/answers" >"$work/dialogue.out" 2>"$work/dialogue.err" && status=0 || status=$?
  output=$(cat "$work/dialogue.out")
  [ "$status" -eq 0 ] || fail "$program on 2 3 4 5: exit status $status, expected 0"
  [ "$output" = "S=R=N=SK 24.00T=TK 20.00" ] ||
    fail "$program on 2 3 4 5 wrote '$output'"
  [ ! -s "$work/dialogue.err" ] || fail "$program wrote on standard error: $(cat "$work/dialogue.err")"

  "$program" <"$work/wrong-answer" >"$work/dialogue.out" && status=0 || status=$?
  [ "$status" -eq 106 ] || fail "$program on abc: exit status $status, expected 106"
  grep -qaE '^S=Runtime error 106 at [0-9A-F]{8}'$'\r''$' "$work/dialogue.out" ||
    fail "$program on abc wrote '$(od -c "$work/dialogue.out")'"
  [ "$(wc -l <"$work/dialogue.out")" -eq 1 ] || fail "$program on abc wrote more than one line"

  local arguments expected
  while IFS='|' read -r arguments expected; do
    "$program" $arguments <"$work/answers" >"$work/dialogue.out" 2>&1 && status=0 || status=$?
    [ "$status" -eq 0 ] || fail "$program $arguments: exit status $status, expected 0"
    grep -qxE "$expected" "$work/dialogue.out" || fail "$program $arguments wrote '$(cat "$work/dialogue.out")'"
  done <<'CASES'
--version|skcalc [0-9]+\.[0-9]+\.[0-9]+
--help|Usage: skcalc \[--help \| --version\]
--bogus|S=R=N=SK 24\.00T=TK 20\.00
CASES
}
