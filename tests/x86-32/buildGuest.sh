#!/usr/bin/env bash
# The 32-bit x86 guest, built from Debian's i386 packages without touching this
# machine's dpkg: an apt configuration of its own (i386, its own lists, cache
# and an empty status file, the host's sources) resolves wine32, wine and
# busybox-static, downloads them and unpacks them into a tree, which becomes an
# ext4 image. The 686 kernel and the modules the guest needs to reach its
# disk go into a busybox initramfs. A first boot under qemu creates the Wine
# prefix in the image. Everything is cached outside the repository, in a
# folder named after the resolved package versions and the scripts the guest
# is built from: a new package version or a changed script builds a new
# guest. The guest is built in a folder of its own and renamed into place,
# so that two builds at once never see each other's half-made guest.
#   buildGuest.sh              prints the guest's folder: kernel, initrd.gz, root.img
#   buildGuest.sh --key-files  prints the scripts the key covers
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/skcalc/x86-32"

# The scripts copied into the guest (bake below copies no other), and those
# that build and boot it: the key covers each.
baked=(guestInit.sh guestRun.sh ../windows/winePrefix.sh)
builders=(buildGuest.sh bootQemu.sh jobInitrd.sh)
if [ "${1:-}" = --key-files ]; then
  printf '%s\n' "${baked[@]}" "${builders[@]}"
  exit 0
fi
# bake SCRIPT DESTINATION: a script into the guest, if the key covers it.
bake() {
  case " ${baked[*]} " in
    *" $1 "*) cp "$here/$1" "$2" ;;
    *) echo "buildGuest: $1 is copied into the guest but not in its key" >&2; exit 1 ;;
  esac
}
apt="$cache/apt"
mkdir -p "$apt/lists/partial" "$apt/archives/partial"
touch "$apt/status"
cat >"$apt/apt.conf" <<CONF
APT::Architecture "i386";
APT::Architectures { "i386"; };
APT::Install-Recommends "false";
APT::Sandbox::User "root";
Dir::State "$apt";
Dir::State::Lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt";
Dir::Cache::Archives "$apt/archives";
CONF
export APT_CONFIG="$apt/apt.conf"
log="$cache/build.log"
# Fresh lists when the mirror answers; the last ones when it does not.
apt-get update -qq >"$log" 2>&1 || [ -n "$(ls "$apt/lists")" ] ||
  { echo "buildGuest: no i386 package lists (see $log)" >&2; exit 1; }

kernelPackage=$(apt-cache depends linux-image-686 | sed -n 's/^ *Depends: \(linux-image-[0-9].*-686\)$/\1/p' | head -1)
packages=$(apt-get install -s wine32 wine busybox-static | sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*/\1=\2/p' | sort)
kernelVersion=$(apt-cache show --no-all-versions "$kernelPackage" | sed -n 's/^Version: //p')
key=$( { echo "$packages"; echo "$kernelPackage=$kernelVersion"
           for script in "${baked[@]}" "${builders[@]}"; do echo "== $script"; cat "$here/$script"; done; } |
  sha256sum | cut -c1-16)
final="$cache/guest-$key"
if [ -e "$final/ready" ]; then
  touch "$final/used"
  echo "$final"
  exit 0
fi
# A guest is renamed into place only once ready, so a folder there without
# it is what an interrupted older build or a hand left behind: the rename
# below cannot replace it, and it would stop every later build.
if [ -e "$final" ]; then
  echo "buildGuest: removing $final, a guest left without ready" >&2
  rm -rf "$final"
fi

echo "buildGuest: building the i386 guest $final ($(echo "$packages" | wc -l) packages and $kernelPackage)" >&2
work=$(mktemp -d "$cache/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
guest="$work/guest"
mkdir -p "$guest"
(cd "$apt/archives" && apt-get download -qq $packages "$kernelPackage=$kernelVersion") >>"$log" 2>&1 ||
  { echo "buildGuest: download failed (see $log)" >&2; exit 1; }

tree="$work/tree"
for package in $packages; do
  name=${package%%=*} version=${package#*=}
  dpkg-deb -x "$apt/archives/${name}_${version//:/%3a}_"*.deb "$tree"
done
# busybox's commands under their own names, where no package put one.
busybox --list-full | while read -r applet; do
  [ -e "$tree/$applet" ] || [ -L "$tree/$applet" ] || ln -s /bin/busybox "$tree/$applet"
done
mkdir -p "$tree/proc" "$tree/sys" "$tree/dev" "$tree/tmp" "$tree/root" "$tree/job"
# libwine's post-install step, which dpkg-deb -x does not run: Wine's builtin
# zlib1.dll is libz-mingw-w64's, marked as a builtin in its header. Without
# it the prefix's creation fails (wineboot --init ends with 53).
zlib=$(echo "$tree"/usr/i686-w64-mingw32/lib/zlib*.dll)
builtin="$tree/usr/lib/i386-linux-gnu/wine/i386-windows/$(basename "$zlib")"
{ head -c 64 "$zlib"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$zlib"; } >"$builtin"

# The kernel, and the modules that reach a virtio or ATA disk with ext4.
kernelTree="$work/kernel"
dpkg-deb -x "$apt/archives/${kernelPackage}_${kernelVersion//:/%3a}_i386.deb" "$kernelTree"
cp "$kernelTree"/boot/vmlinuz-* "$guest/kernel"
initrd="$work/initrd"
release=$(basename "$kernelTree"/lib/modules/*)
modules="lib/modules/$release"
mkdir -p "$initrd/bin" "$initrd/$modules" "$initrd/proc" "$initrd/sys" "$initrd/dev" "$initrd/root" "$initrd/job"
for part in drivers/virtio drivers/block/virtio_blk.ko drivers/ata drivers/scsi/sd_mod.ko drivers/scsi/scsi_mod.ko \
            drivers/scsi/scsi_common.ko block fs/ext4 fs/jbd2 fs/mbcache.ko lib crypto; do
  mkdir -p "$(dirname "$initrd/$modules/kernel/$part")"
  cp -r "$kernelTree/$modules/kernel/$part" "$initrd/$modules/kernel/$part"
done
cp "$kernelTree/$modules"/modules.builtin* "$initrd/$modules/" 2>/dev/null || true
cp "$tree/bin/busybox" "$initrd/bin/busybox"
bake guestInit.sh "$initrd/init"
chmod 755 "$initrd/init"
(cd "$initrd" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) >"$guest/initrd.gz"

# Room for the Wine prefix (about 600 MB: it holds a copy of every builtin
# library) and the runs beside the packages' files.
size=$(( $(du -sm "$tree" | cut -f1) + 1500 ))
mke2fs -q -t ext4 -L skroot -d "$tree" "$guest/root.img" "${size}M" >>"$log"
echo "$packages" >"$guest/packages"

# The Wine prefix, created once in the image by the job "prepare".
job="$work/prepare/job"
mkdir -p "$job"
bake guestRun.sh "$job/run"
bake ../windows/winePrefix.sh "$job/winePrefix.sh"
touch "$job/prepare"
"$here/bootQemu.sh" --keep "$guest" "$job" "$work/prepare/results" "$work/prepare/console"
if ! grep -q '^@@ prepared' "$work/prepare/results"; then
  grep -v '^\[' "$work/prepare/console" >&2 || true
  echo "buildGuest: the guest could not create its Wine prefix" >&2
  exit 1
fi
touch "$guest/ready" "$guest/used"

# Into place at once; a guest another build put there first is as good.
mv -T "$guest" "$final" 2>/dev/null || [ -e "$final/ready" ] ||
  { echo "buildGuest: cannot put the guest in place at $final" >&2; exit 1; }
# Guests of other keys go when nothing in them changed for a week: one
# another build is making, or another worktree uses, stays.
for old in "$cache"/guest-*; do
  if [ "$old" != "$final" ] && [ -z "$(find "$old" -maxdepth 1 -mtime -7 2>/dev/null)" ]; then
    rm -rf "$old"
  fi
done
echo "$final"
