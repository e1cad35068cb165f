#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control fields and contents,
# unpacks it into a temporary root with dpkg-deb and runs the unpacked program.
set -euo pipefail
cpack=$1 build=$2 version=$3 built=$4

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/dialogue.sh"

if ! command -v dpkg-deb >/dev/null; then
  echo "SKIPPED: dpkg-deb is not installed, so the Debian package cannot be checked"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/out/skcalc_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = skcalc ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = math ] || fail "Section is '$(field Section)'"
[ "$(field Priority)" = optional ] || fail "Priority is '$(field Priority)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -z "$(field Depends)" ] || fail "Depends is '$(field Depends)'; the static program needs nothing"
description=$(field Description)
[ "$(head -n1 <<<"$description")" = "console calculator for the products S*R*N and N*T" ] ||
  fail "Description summary is '$(head -n1 <<<"$description")'"
grep -q 'x87' <<<"$description" || fail "Description has no long text: $description"

# Exactly the program and its compressed page, owned by root.
dpkg-deb -c "$deb" >"$work/contents"
grep -qE '^-rwxr-xr-x root/root .* \./usr/bin/skcalc$' "$work/contents" ||
  fail "no root-owned executable ./usr/bin/skcalc in: $(cat "$work/contents")"
grep -qE '^-rw-r--r-- root/root .* \./usr/share/man/man1/skcalc\.1\.gz$' "$work/contents" ||
  fail "no root-owned ./usr/share/man/man1/skcalc.1.gz in: $(cat "$work/contents")"
[ "$(grep -c '^-' "$work/contents")" -eq 2 ] || fail "unexpected files: $(cat "$work/contents")"

root=$work/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/skcalc

# No Depends is right only while the program asks for no shared library.
readelf -lW "$program" | grep -q 'INTERP' && fail "the packaged program asks for a dynamic loader"
readelf -dW "$program" | grep -q '(NEEDED)' && fail "the packaged program needs shared libraries"

MANPAGER=cat MANWIDTH=80 man -l "$root/usr/share/man/man1/skcalc.1.gz" >"$work/page.txt" 2>"$work/man.err" ||
  fail "man -l of the packaged page failed: $(cat "$work/man.err")"
grep -q '^EXIT STATUS$' "$work/page.txt" || fail "the packaged page does not render"

checkDialogue "$program" "$work"

# Stripped for shipping, yet failing at the same locations as the built program.
readelf -SW "$program" | grep -q '\.symtab' && fail "the packaged program is not stripped"
for answer in abc 1e400; do
  shipped=$(printf '%s\n' "$answer" | "$program" || true)
  original=$(printf '%s\n' "$answer" | "$built" || true)
  [ "$shipped" = "$original" ] ||
    fail "on '$answer' the packaged program writes '$shipped', the built one '$original'"
done
echo "$(basename "$deb"): fields and contents right, unpacked program runs"
