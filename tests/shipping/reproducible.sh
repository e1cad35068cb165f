#!/usr/bin/env bash
# The downloads are the same bytes however they are built: a second clone of
# the same commit, in a folder whose path has another length, built later,
# under umask 077, in another time zone and language, one job at a time, with
# the user's own compiler flags in the environment and (when this runs as
# root) as the unprivileged user nobody, gives the same SHA256SUMS as DIST.
# Where they differ, diffoscope shows how.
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

# A user's shell on another machine, not a make that runs this test: no epoch
# of the caller's, another time zone and language, one job at a time, and
# compiler and linker flags of the user's own in the environment, which the
# release configures must ignore.
another=(TZ=Pacific/Kiritimati LANG=de_DE.UTF-8 LANGUAGE=de MAKEFLAGS=-j1 JOBS=1
         CFLAGS=-O1 CXXFLAGS=-O1 LDFLAGS=-Wl,-O1)
build=(env -u MAKELEVEL -u MFLAGS -u SOURCE_DATE_EPOCH -u CMAKE_FLAGS -u LC_ALL -u LC_COLLATE -u LC_CTYPE
       HOME="$work/home" "${another[@]}"
       bash -c 'umask 077 && make --no-print-directory -C "$1" dist' _ "$clone")
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work/another" "$work/home"
  build=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${build[@]}")
  who=nobody
else
  who=$(id -un)
fi
"${build[@]}" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; echo "FAIL: the second build failed"; exit 1; }

# The user's flags may leave the bytes as they are and still have been taken:
# no release configure may hold them. grep's status 1 is "none holds them";
# no cache to read, or one it cannot read, is a failure.
caches=("$clone"/build-dist/*/CMakeCache.txt)
[ -e "${caches[0]}" ] || { echo "FAIL: no release configure's CMakeCache.txt in $clone/build-dist"; exit 1; }
taken=0
grep -E '^CMAKE_(C|CXX|EXE_LINKER)_FLAGS:STRING=.*(-O1|-Wl,-O1)' "${caches[@]}" || taken=$?
case $taken in
  0) echo "FAIL: the release configures took the caller's CFLAGS, CXXFLAGS or LDFLAGS"; exit 1 ;;
  1) ;;
  *) echo "FAIL: grep could not read the release configures' caches (status $taken)"; exit 1 ;;
esac

if cmp -s "$dist/SHA256SUMS" "$clone/dist/SHA256SUMS"; then
  echo "the second build, as $who under umask 077 in $clone with ${another[*]}, gives the same bytes:"
  cat "$dist/SHA256SUMS"
  exit 0
fi
echo "FAIL: the second build differs:"
diff "$dist/SHA256SUMS" "$clone/dist/SHA256SUMS" || true
while read -r _ file; do
  cmp -s "$dist/$file" "$clone/dist/$file" || diffoscope --text - "$dist/$file" "$clone/dist/$file" | head -60 || true
done <"$dist/SHA256SUMS"
exit 1
