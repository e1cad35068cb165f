#!/usr/bin/env bash
# The guest's initramfs with a job appended: the cached one, then the job
# folder as /job in a second archive, which the kernel unpacks over the first.
#   jobInitrd.sh GUEST JOB OUTPUT
set -euo pipefail
guest=$1 job=$2 output=$3
cat "$guest/initrd.gz" >"$output"
# The kernel looks for the next archive at a multiple of four bytes.
head -c $(( (4 - $(stat -c %s "$output") % 4) % 4 )) /dev/zero >>"$output"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cp -r "$job" "$staging/job"
(cd "$staging" && find job | busybox cpio -o -H newc 2>/dev/null) >>"$output"
