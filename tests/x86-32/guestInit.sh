#!/bin/busybox sh
# The guest's first process, in its initramfs: loads the modules that reach
# the root disk (virtio under qemu, ATA under Bochs), mounts it, and runs the
# job that came appended to the initramfs (/job/run) in that root, its
# standard output on the first serial port, its messages on the second. Then
# the machine powers off. The root disk is found by its label: the order of
# the disks varies from boot to boot.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
exec 2>/dev/ttyS1
depmod
for module in virtio_pci virtio_blk ata_piix sd_mod crc32c_generic ext4; do
  modprobe "$module"
done
for _ in $(seq 600); do
  root=$(findfs LABEL=skroot 2>/dev/null) && break
  sleep 0.1
done
if mount -t ext4 "$root" /root; then
  mount -t proc proc /root/proc
  mount -t sysfs sysfs /root/sys
  mount -t devtmpfs devtmpfs /root/dev
  mount -t tmpfs tmpfs /root/tmp
  mount --bind /job /root/job
  stty -F /dev/ttyS0 raw -echo
  [ -e /job/run ] && chroot /root /bin/sh /job/run >/dev/ttyS0
  kill -KILL -1  # what the job left running, Wine's server among them
  sleep 0.2
  umount /root/job /root/tmp /root/dev /root/sys /root/proc
  umount /root
else
  echo "guest: cannot mount $root" >&2
fi
sync
# The serial port's last bytes need a moment to leave the machine.
sleep 1
poweroff -f
