#!/usr/bin/env bash
# The dialogue corpus on a cross-built calculator under its emulator, from
# files and from pipes: the same bytes and statuses as on this machine.
set -euo pipefail
program=$1
shift
corpus=$(dirname "$0")/../corpus
file "$program" | grep -q 'statically linked' || { echo "FAIL: $program is not statically linked" >&2; exit 1; }
for mode in file pipe; do
  python3 "$corpus/replayDialogues.py" "$corpus/dialogues.tsv" "$mode" "$program" "$@"
done
