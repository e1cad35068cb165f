#!/usr/bin/env bash
# Boots the guest under qemu-system-i386 (TCG: this machine has no KVM) with
# a job, until it powers off. The job's standard output arrives in RESULTS
# through the first serial port; the kernel's and the job's messages in
# CONSOLE through the second. The root image takes no write unless --keep:
# qemu keeps them in a temporary file.
#   bootQemu.sh [--keep] GUEST JOB RESULTS CONSOLE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
snapshot=-snapshot
if [ "$1" = --keep ]; then
  snapshot=
  shift
fi
guest=$1 job=$2 results=$3 console=$4
initrd=$(mktemp)
trap 'rm -f "$initrd"' EXIT
"$here/jobInitrd.sh" "$guest" "$job" "$initrd"
# qemu32, the default processor, has SSE2, which the 32-bit programs use for
# doubles. (Wine's start oopses the guest's kernel on -cpu max.)
timeout 1800 qemu-system-i386 -M pc -m 1024 -smp 1 -display none -no-reboot -monitor none \
  -kernel "$guest/kernel" -initrd "$initrd" -append "console=ttyS1 panic=-1" \
  -drive "file=$guest/root.img,format=raw,if=virtio,cache=unsafe" $snapshot \
  -serial "file:$results" -serial "file:$console"
