#!/usr/bin/env bash
# Builds the Debian package with tools/package-deb, checks its control fields
# and contents, unpacks it into a temporary root with dpkg-deb and runs the
# unpacked program.
set -euo pipefail
packageDeb=$1 build=$2 strip=$3 version=$4 built=$5

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/dialogue.sh"

if ! command -v dpkg-deb >/dev/null; then
  echo "SKIPPED: dpkg-deb is not installed, so the Debian package cannot be checked"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

made=$("$packageDeb" "$build" "$strip" 2>"$work/package.log") || fail "package-deb failed: $(cat "$work/package.log")"
deb=$work/skcalc_${version}_amd64.deb
mv "$made" "$deb" || fail "no $(basename "$deb"); package-deb made '$made'"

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

# Exactly the program, its compressed page, the copyright and changelog files
# and lintian's overrides, owned by root, in directories of mode 755.
dpkg-deb -c "$deb" >"$work/contents"
grep -qE '^-rwxr-xr-x root/root .* \./usr/bin/skcalc$' "$work/contents" ||
  fail "no root-owned executable ./usr/bin/skcalc in: $(cat "$work/contents")"
for file in usr/share/man/man1/skcalc.1.gz usr/share/doc/skcalc/copyright usr/share/doc/skcalc/changelog.gz \
            usr/share/lintian/overrides/skcalc; do
  grep -qE "^-rw-r--r-- root/root .* \./${file//./\\.}\$" "$work/contents" ||
    fail "no root-owned ./$file of mode 644 in: $(cat "$work/contents")"
done
[ "$(grep -c '^-' "$work/contents")" -eq 5 ] || fail "unexpected files: $(cat "$work/contents")"
[ -z "$(grep '^d' "$work/contents" | grep -v '^drwxr-xr-x root/root ')" ] ||
  fail "directories not of mode 755: $(grep '^d' "$work/contents")"
[[ $(field Built-Using) =~ ^(musl|glibc)\ \(=\ [^\)]+\)$ ]] || fail "Built-Using is '$(field Built-Using)'"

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
