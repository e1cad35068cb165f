#!/usr/bin/env bash
# The downloads are the same bytes however they are built: a second clone of
# the same commit, in a folder whose path has another length, built later,
# under umask 077 and (when this runs as root) as the unprivileged user
# nobody, gives the same SHA256SUMS as DIST. Where they differ, diffoscope
# shows how.
# usage: reproducible.sh DIST
set -euo pipefail
dist=$(cd "$1" && pwd)
root="$(cd "$(dirname "$0")/../.." && pwd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
clone=$work/another/folder/of/a/longer/path/skcalc
# Without hard links: the clone's objects are given to nobody below, and a
# hard-linked object is the source repository's own file.
git clone -q --no-hardlinks "$root" "$clone"
git -C "$clone" checkout -q "$(git -C "$root" rev-parse HEAD)"
mkdir -p "$work/home"

# A user's shell, not a make that runs this test; no epoch of the caller's.
build=(env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS -u SOURCE_DATE_EPOCH -u CMAKE_FLAGS HOME="$work/home"
       bash -c 'umask 077 && make --no-print-directory -C "$1" dist' _ "$clone")
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work/another" "$work/home"
  build=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${build[@]}")
  who=nobody
else
  who=$(id -un)
fi
"${build[@]}" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; echo "FAIL: the second build failed"; exit 1; }

if cmp -s "$dist/SHA256SUMS" "$clone/dist/SHA256SUMS"; then
  echo "the second build, as $who under umask 077 in $clone, gives the same bytes:"
  cat "$dist/SHA256SUMS"
  exit 0
fi
echo "FAIL: the second build differs:"
diff "$dist/SHA256SUMS" "$clone/dist/SHA256SUMS" || true
while read -r _ file; do
  cmp -s "$dist/$file" "$clone/dist/$file" || diffoscope --text - "$dist/$file" "$clone/dist/$file" | head -60 || true
done <"$dist/SHA256SUMS"
exit 1
