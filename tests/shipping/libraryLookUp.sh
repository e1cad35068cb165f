#!/usr/bin/env bash
# The C library's package look-up of cmake/packaging.cmake stops only the
# package: the default preset configures with no dpkg-query on PATH, warning,
# and its debPackage then fails saying why. On a multiarch host, where
# dpkg-query answers once per architecture for a bare name, the configure
# names one C library in Built-Using (dpkg-query stands in for such a host
# over a database of its own that holds the host's records of musl-dev and
# libc6-dev twice, for its own architecture and for another).
# usage: libraryLookUp.sh SOURCE
set -euo pipefail
root=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL CMAKE_FLAGS

# A PATH with every program of this one but dpkg-query.
mkdir "$work/bin"
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
  for program in "$folder"/*; do
    name=${program##*/}
    [ "$name" != dpkg-query ] && [ -x "$program" ] && [ ! -e "$work/bin/$name" ] && ln -s "$program" "$work/bin/$name"
  done
done

# CMake wraps its messages: the text joined into one line.
joined() { tr -s ' \n' '  ' <"$1"; }

withoutDpkgQuery() {
  local folder=$work/plain
  ! PATH=$work/bin command -v dpkg-query >/dev/null || { echo "dpkg-query is still on PATH"; return 1; }
  PATH=$work/bin cmake --preset default -S "$root" -B "$folder" >"$work/plain.log" 2>&1 ||
    { tail -8 "$work/plain.log"; return 1; }
  joined "$work/plain.log" | grep -q "dpkg-query cannot tell the source of" || { echo "no warning"; return 1; }
  if PATH=$work/bin cmake --build "$folder" --target debPackage >"$work/package.log" 2>&1; then
    echo "debPackage succeeded without the C library's package"
    return 1
  fi
  joined "$work/package.log" | grep -q "dpkg-query cannot tell the source of" ||
    { echo "debPackage gave no reason"; tail -5 "$work/package.log"; return 1; }
}
check "configure without dpkg-query, debPackage fails saying why" withoutDpkgQuery

multiarch() {
  local native other=riscv64 admin=$work/admin folder=$work/multiarch
  native=$(dpkg --print-architecture)
  [ "$native" != "$other" ] || other=amd64
  mkdir -p "$admin/info" "$admin/updates" "$work/multiarchBin"
  printf '%s\n%s\n' "$native" "$other" >"$admin/arch"
  for package in musl-dev libc6-dev; do
    dpkg-query -s "$package:$native" >"$work/record" 2>/dev/null || continue
    { cat "$work/record"; echo; sed "s/^Architecture: $native\$/Architecture: $other/" "$work/record"; echo; } >>"$admin/status"
  done
  [ -s "$admin/status" ] || { echo "neither musl-dev nor libc6-dev is installed"; return 1; }
  printf '#!/bin/sh\nexec %s --admindir=%s "$@"\n' "$(command -v dpkg-query)" "$admin" >"$work/multiarchBin/dpkg-query"
  chmod +x "$work/multiarchBin/dpkg-query"
  [ "$(PATH=$work/multiarchBin:$PATH dpkg-query -W libc6-dev musl-dev 2>/dev/null | wc -l)" -ge 2 ] ||
    { echo "the stand-in database answers once"; return 1; }
  PATH=$work/multiarchBin:$PATH cmake --preset default -S "$root" -B "$folder" >"$work/multiarch.log" 2>&1 ||
    { tail -8 "$work/multiarch.log"; return 1; }
  ! grep -q "CMake Warning at cmake/packaging.cmake" "$work/multiarch.log" ||
    { grep -A4 "CMake Warning" "$work/multiarch.log"; return 1; }
  grep -Eqx 'Built-Using: (musl|glibc) \(= [^)]+\)' "$folder/debian/control" ||
    { echo "control: $(grep Built-Using "$folder/debian/control")"; return 1; }
}
check "configure on a multiarch host names one C library" multiarch
reportChecks "the C library's package look-up"
