#!/usr/bin/env bash
# The dialogue corpus on a cross-built calculator under its emulator, from
# files and from pipes: the same bytes and statuses as on this machine. Then
# the faults no dialogue raises, through the fault probe beside it: each ends
# with its own error line and number.
set -euo pipefail
build=$1
shift
corpus=$(dirname "$0")/../corpus
file "$build/skcalc" | grep -q 'statically linked' || { echo "FAIL: $build/skcalc is not statically linked" >&2; exit 1; }
for mode in file pipe; do
  python3 "$corpus/replayDialogues.py" "$corpus/dialogues.tsv" "$mode" "$build/skcalc" "$@"
done

passed=0 failed=0
for entry in "a 216" "s 202" "z 200"; do
  read -r fault number <<<"$entry"
  output=$(printf '%s' "$fault" | "$@" "$build/tests/cross/faultProbe" 2>/dev/null) && status=0 || status=$?
  if [ "$status" -eq "$number" ] && [[ $output =~ ^Runtime\ error\ $number\ at\ [0-9A-F]{8}$'\r'$ ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fault $fault: status $status, output '$output', expected $number"
  fi
done
echo "faults under the emulator: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
