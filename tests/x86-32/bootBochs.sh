#!/usr/bin/env bash
# Boots the guest under Bochs, whose x87 unit raises a pending exception at
# the next x87 instruction and keeps the FPU's instruction pointer, as real
# x86 does (qemu's TCG does neither). Bochs has no kernel loader: syslinux
# boots the kernel and the job's initramfs from a FAT disk; the root image is
# the second disk, its writes kept in a temporary redo log. The job's output
# arrives in RESULTS through the first serial port, the messages in CONSOLE
# through the second.
#   bootBochs.sh GUEST JOB RESULTS CONSOLE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
guest=$1 job=$2 results=$3 console=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/jobInitrd.sh" "$guest" "$job" "$work/initrd"
cat >"$work/syslinux.cfg" <<CFG
DEFAULT linux
LABEL linux
  KERNEL vmlinuz
  APPEND initrd=initrd console=ttyS1 panic=-1
CFG
boot="$work/boot.img"
mkfs.vfat -C "$boot" $(( ($(stat -c %s "$guest/kernel") + $(stat -c %s "$work/initrd")) / 1024 + 4096 )) >/dev/null
syslinux --install "$boot"
mcopy -i "$boot" "$guest/kernel" ::vmlinuz
mcopy -i "$boot" "$work/initrd" ::initrd
mcopy -i "$boot" "$work/syslinux.cfg" ::syslinux.cfg
# Bochs's root image takes no write: the redo log lives beside the job.
ln -s "$guest/root.img" "$work/root.img"

# The terminal display, which listens on no port, in a session of its own:
# it would draw on the caller's terminal; no sound (ALSA would stop Bochs); the debugger Debian's Bochs starts
# in is told to continue.
cat >"$work/bochsrc" <<RC
megs: 768
cpu: model=p4_willamette, ips=50000000
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/vgabios/vgabios.bin
pci: enabled=1, chipset=i440fx
ata0: enabled=1, ioaddr1=0x1f0, ioaddr2=0x3f0, irq=14
ata0-master: type=disk, path="$boot", mode=flat
ata0-slave: type=disk, path="$work/root.img", mode=volatile
boot: disk
com1: enabled=1, mode=file, dev="$results"
com2: enabled=1, mode=file, dev="$console"
speaker: enabled=0
display_library: term
clock: sync=none, time0=local
log: $work/bochs.log
RC
echo c >"$work/continue"
# Bochs ends with 1 after the guest's clean power-off; a run that never
# powered off is caught by the job's missing results.
# The display's terminal is a pseudo-terminal that script(1) drains: on a
# master nobody reads, the display's writes fill its buffer and stop Bochs.
TERM=xterm setsid timeout 3600 script -qec "bochs -q -f '$work/bochsrc' -rc '$work/continue' 2>'$work/bochs.err'" \
  /dev/null </dev/null >/dev/null || true
grep -q . "$results" 2>/dev/null || { tail -20 "$work/bochs.log" "$work/bochs.err" >&2; exit 1; }
