#!/usr/bin/env bash
# The dialogue corpus on a cross-built calculator under its emulator, from
# files and from pipes, and the command-line table: the same bytes and
# statuses as on this machine. Then the faults no dialogue raises, through
# the fault probe beside it: each ends with its own error line and number,
# located at the instruction that faulted.
# Then every instruction of the calculator put to the run-time's test of a
# privileged one: none is. Last, the signals of processor faults sent to the
# calculator while it waits for its first answer: no faults, each ends the
# run by that signal with nothing written.
#
#   replayUnderEmulator.sh [--faults "CASE:NUMBER ..."] BUILD EMULATOR [ARGS...]
#
# The probe cases default to those the probe names for Linux on its own
# processor (faultProbe --cases, each CASE:NUMBER); --faults names others.
set -euo pipefail
faults=
if [ "${1-}" = --faults ]; then
  faults=$2
  shift 2
fi
build=$1
shift
corpus=$(dirname "$0")/../corpus
kind=$(file -b "$build/skcalc")
[[ $kind == *"statically linked"* ]] || { echo "FAIL: $build/skcalc is not statically linked" >&2; exit 1; }
if [ -z "$faults" ]; then
  faults=$("$@" "$build/tests/cross/faultProbe" --cases)
  [[ $faults =~ ^([a-z]:[0-9]+ ?)+$ ]] || { echo "FAIL: faultProbe --cases gave '$faults'" >&2; exit 1; }
fi
# Every group runs, whatever the one before it gave; the run fails at the end
# if any failed.
groupsFailed=0
for mode in file pipe; do
  python3 "$corpus/replayDialogues.py" "$corpus/dialogues.tsv" "$mode" "$build/skcalc" "$@" || groupsFailed=1
done
python3 "$corpus/replayCommandLines.py" --full-status 28 "$build/skcalc" "$@" || groupsFailed=1

source "$(dirname "$0")/../support/checks.sh"
# The probe's fault ends the run with its own error line and number, located
# at the instruction that faulted in this very build's disassembly
# (probeLocations.py); a status of a signal (128 + signal) with nothing
# written.
probeFault() {  # fault, number, emulator...
  local fault=$1 number=$2 output status
  shift 2
  output=$(printf '%s' "$fault" | "$@" "$build/tests/cross/faultProbe" 2>/dev/null) && status=0 || status=$?
  if [ "$number" -lt 160 ]; then
    [ "$status" -eq "$number" ] && [ -z "$output" ] ||
      { echo "status $status, output '$output', expected $number and nothing"; return 1; }
    return
  fi
  [ "$status" -eq "$number" ] && [[ $output =~ ^Runtime\ error\ $number\ at\ ([0-9A-F]{8})$'\r'$ ]] ||
    { echo "status $status, output '$output', expected $number"; return 1; }
  python3 "$(dirname "$0")/probeLocations.py" "$build/tests/cross/faultProbe" "$fault" "${BASH_REMATCH[1]}"
}
for entry in $faults; do
  check "fault $entry under the emulator, at its instruction" probeFault "${entry%%:*}" "${entry#*:}" "$@"
done
# No false alarm: the run-time's test of a faulting instruction, put to
# every instruction of the calculator, calls none of them privileged.
check "no instruction of the calculator called privileged" \
  python3 "$(dirname "$0")/ordinaryInstructions.py" "$build" "$@"

# The emulator runs the program on its first thread, whose read of descriptor
# 0 is the host's own system call.
case $(uname -m) in
  x86_64) hostRead=0 ;;
  i?86) hostRead=3 ;;
  *) hostRead=63 ;;
esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkfifo "$scratch/answers"
ulimit -c 0  # the default action of these signals dumps core
# Sent while the program waits for its first answer, the signal ends the run
# as the signal with nothing written.
sendSignal() {  # signal, emulator...
  local signal=$1 pid status expected writer call
  shift
  exec {writer}<>"$scratch/answers"  # held open: the read waits
  "$@" "$build/skcalc" <"$scratch/answers" >"$scratch/output" 2>/dev/null &
  pid=$!
  for _ in $(seq 500); do
    call=$(cat "/proc/$pid/syscall" 2>/dev/null || true)
    [[ $call == "$hostRead 0x0 "* ]] && break
    sleep 0.01
  done
  kill -s "$signal" "$pid"
  { wait "$pid" && status=0 || status=$?; } 2>/dev/null  # not bash's own report of the signal
  exec {writer}>&-
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$expected" ] && [ ! -s "$scratch/output" ] ||
    { echo "status $status, output '$(cat "$scratch/output")', expected $expected and nothing"; return 1; }
}
for signal in SEGV FPE ILL BUS TRAP; do
  check "kill -$signal while it waits" sendSignal "$signal" "$@"
done
reportChecks "faults and fault signals under the emulator" || groupsFailed=1
exit $groupsFailed
