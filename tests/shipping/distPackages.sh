#!/usr/bin/env bash
# The packages in dist/ as users get them: the sums check, and each package is
# unpacked and its program run on the typical dialogue and on an answer that
# is not a number, and the command-line table replayed on it. Debian packages
# pass lintian, with no error or warning, and
# are unpacked with dpkg-deb and run natively or under the qemu of their
# processor. Zips are unpacked with unzip, their
# texts checked for CR LF line ends and plain characters, their programs for
# imports and version resource, and the 64-bit program run under wine64.
# The 32-bit x86 programs, the i386 package's and the win32 zip's, run in the
# i386 guest under qemu-system-i386 (tests/x86-32), since this machine runs no
# 32-bit x86 code. The npm package is installed into a
# prefix of its own and its skcalc run under Node. The sources hold exactly the
# files of the commit, and are unpacked and built by their own `make run`. Wine runs in the prefix of the Windows
# tests, in the 64-bit build folder.
# usage: distPackages.sh DIST WIN64_BUILD
set -uo pipefail
dist=$(cd "$1" && pwd)
mkdir -p "$2"
win64=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -z "${WINEPREFIX:-}" ] || "$WINESERVER" -k 2>/dev/null' EXIT

source "$here/../support/checks.sh"

# The typical dialogue through the given command.
typicalDialogue() {
  local output status
  output=$(printf '2\n3\n4\n5\n\n' | "$@" 2>"$work/stderr") && status=0 || status=$?
  [ "$status" -eq 0 ] && [ "$output" = "S=R=N=SK 24.00T=TK 20.00" ] ||
    { echo "on 2 3 4 5: status $status, output '$output' $(tail -5 "$work/stderr")"; return 1; }
}

# The typical dialogue and a wrong answer, through the given command, which
# writes nothing on standard error.
runsDialogue() {
  local output status
  typicalDialogue "$@" || return 1
  [ ! -s "$work/stderr" ] || { echo "wrote on standard error: $(cat "$work/stderr")"; return 1; }
  output=$(printf 'abc\n' | "$@" 2>&1) && status=0 || status=$?
  [ "$status" -eq 106 ] && [[ $output =~ ^S=Runtime\ error\ 106\ at\ [0-9A-F]{8}$'\r'$ ]] ||
    { echo "on abc: status $status, output '$output'"; return 1; }
}

# The command-line table (tests/corpus/commandLines.tsv) on a program,
# through its runner: replayCommandLines.py's options, then the command.
commandLines() {
  python3 "$here/../corpus/replayCommandLines.py" "$@" >"$work/commandLines" 2>&1 ||
    { tail -20 "$work/commandLines"; return 1; }
}

sumsCheck() { (cd "$dist" && sha256sum --quiet -c SHA256SUMS); }
check "SHA256SUMS" sumsCheck

# Every package's program is static: it names the C library's source package
# in Built-Using, and its copyright carries that library's notice word for
# word as the Debian package it came from ships it (tools/debian-notice).
libraryNotice() {  # deb, its copyright file
  local builtUsing name package
  builtUsing=$(dpkg-deb -f "$1" Built-Using)
  [[ $builtUsing =~ ^(musl|glibc)\ \(=\ [^\)]+\)$ ]] || { echo "Built-Using: '$builtUsing'"; return 1; }
  name=${BASH_REMATCH[1]}
  grep -qx "License: MIT and $name" "$2" || { echo "the copyright's header names no $name licence"; return 1; }
  # The paragraph "License: NAME": its text and the package it quotes.
  awk -v name="$name" '
    $0 == "License: " name { inside = 1; next }
    inside && /^Comment: / { exit }
    inside && /^ / { line = substr($0, 2); print (line == "." ? "" : line) }
    inside && /^$/ { exit }' "$2" >"$work/notice"
  package=$(sed -n "/^License: $name\$/,/^\$/s|^ /usr/share/doc/\([^/]*\)/copyright\.\$|\1|p" "$2")
  [ -n "$package" ] || { echo "the $name notice names no package"; return 1; }
  sed 's/^[[:space:]]*$//' "/usr/share/doc/$package/copyright" | cmp -s - "$work/notice" ||
    { echo "the $name notice is not $package's copyright file as shipped"; return 1; }
}

# Debian packages: fields, contents, and the program.
debian() {
  local deb=$1 root=$work/$(basename "$1" .deb) architecture runner=()
  architecture=$(dpkg-deb -f "$deb" Architecture) || return 1
  [ -z "$(dpkg-deb -f "$deb" Depends)" ] || { echo "depends on $(dpkg-deb -f "$deb" Depends)"; return 1; }
  [[ $deb == *_"$architecture".deb ]] || { echo "Architecture $architecture"; return 1; }
  dpkg-deb -x "$deb" "$root" || return 1
  [ -f "$root/usr/share/man/man1/skcalc.1.gz" ] || { echo "no manual page"; return 1; }
  grep -q '^License: MIT' "$root/usr/share/doc/skcalc/copyright" || { echo "no MIT licence in its copyright"; return 1; }
  libraryNotice "$deb" "$root/usr/share/doc/skcalc/copyright" || return 1
  lintian -EvIL +pedantic "$deb" >"$work/lintian" 2>&1 || { echo "lintian failed: $(tail -5 "$work/lintian")"; return 1; }
  if grep -E '^[EW]: ' "$work/lintian"; then return 1; fi
  runProgram "$(emulatorOf deb "$architecture")" "$root/usr/bin/skcalc"
}

# The emulator that runs the programs of an architecture, by its name in an
# ecosystem (deb or rpm), from the table of platforms.
emulatorOf() {  # ecosystem, architecture
  "$here/../../tools/platforms" "$1" emulator | awk -F '\t' -v name="$2" '$1 == name { print $2 }'
}

# The typical dialogue, a wrong answer and the command-line table on an
# unpacked Linux program, natively or under its qemu-user; the 32-bit x86
# ones run in the i386 guest below.
runProgram() {  # emulator, program
  local runner=()
  case $1 in
    -) ;;
    i386-guest) return 0 ;;
    qemu-*) runner=("$1") ;;
    *) echo "no way to run it here: emulator '$1'"; return 1 ;;
  esac
  runsDialogue "${runner[@]}" "$2" && commandLines --full-status 28 "$2" "${runner[@]}"
}

# RPM packages: fields, rpmlint with the project's settings, the program the
# same bytes as the Debian package's of that build, and the package
# installed into a scratch root, verified, run there and removed.
rpmPackage() {
  local package=$1 root=$work/$(basename "$1" .rpm) architecture requires
  architecture=$(rpm -qp --queryformat '%{ARCH}' "$package" 2>/dev/null) || return 1
  [[ $package == *."$architecture".rpm ]] || { echo "Arch $architecture"; return 1; }
  requires=$(rpm -qp --requires "$package" 2>/dev/null | grep -v '^rpmlib(')
  [ -z "$requires" ] || { echo "requires $requires"; return 1; }
  rpmlint -c "$here/../../packaging/rpm/rpmlint.toml" "$package" >"$work/rpmlint" 2>&1 ||
    { echo "rpmlint failed: $(tail -5 "$work/rpmlint")"; return 1; }
  grep -q ' 0 errors, 0 warnings' "$work/rpmlint" || { grep -E ': [EW]: ' "$work/rpmlint"; return 1; }
  mkdir -p "$root"
  rpm --root "$root" --initdb 2>/dev/null &&
    rpm --root "$root" -i --nodeps --ignorearch "$package" 2>"$work/rpm.log" ||
    { echo "cannot install: $(tail -3 "$work/rpm.log")"; return 1; }
  rpm --root "$root" -V skcalc >"$work/verify" 2>&1 || { echo "rpm -V: $(cat "$work/verify")"; return 1; }
  [ -f "$root/usr/share/man/man1/skcalc.1.gz" ] || { echo "no manual page"; return 1; }
  grep -q '^MIT License' "$root/usr/share/licenses/skcalc/LICENSE" || { echo "no MIT licence"; return 1; }
  libraryNotice "$(debOf rpm "$architecture")" "$root/usr/share/licenses/skcalc/copyright" || return 1
  sameProgram "$(debOf rpm "$architecture")" "$root/usr/bin/skcalc" || return 1
  runProgram "$(emulatorOf rpm "$architecture")" "$root/usr/bin/skcalc" || return 1
  rpm --root "$root" -e skcalc 2>"$work/rpm.log" || { echo "cannot remove: $(tail -3 "$work/rpm.log")"; return 1; }
  [ ! -e "$root/usr/bin/skcalc" ] || { echo "rpm -e left usr/bin/skcalc"; return 1; }
}

# The OCI archive: its index and images as skopeo reads them
# (ociImage.py), then the image of this machine's processor pulled and run
# by podman, with its storage and run-time state in a folder of the test's
# own and Debian's runc (crun cannot set the limits here).
ociArchive() {
  local archive=$1 version images=() platform deb podman
  version=${archive##*/skcalc-}
  version=${version%-oci.tar}
  while read -r platform deb; do
    images+=("$platform=$(echo "$dist"/skcalc_*_"$deb".deb)")
  done < <("$here/../../tools/platforms" --download oci oci deb)
  python3 "$here/ociImage.py" "$archive" "$version" "${images[@]}" || return 1
  podman=(env TMPDIR="$work" podman --root "$work/podman/storage" --runroot "$work/podman/run"
          --runtime runc --cgroup-manager cgroupfs --events-backend file --storage-driver vfs)
  "${podman[@]}" pull -q "oci-archive:$archive:$version" >"$work/image" 2>"$work/podman.log" ||
    { echo "podman cannot pull it: $(tail -3 "$work/podman.log")"; return 1; }
  printf '#!/bin/sh\nexec %s run --rm -i --log-driver none --network none --ulimit nofile=1024:1024 \\\n' \
    "$(printf '%q ' "${podman[@]}")" >"$work/podman-skcalc"
  printf '  --ulimit nproc=1024:1024 %s "$@"\n' "$(cat "$work/image")" >>"$work/podman-skcalc"
  chmod +x "$work/podman-skcalc"
  # The image runs its program as users start it: the dialogue, a wrong
  # answer and --version. The command-line table is the amd64 package's
  # above: its program is the same bytes (ociImage.py), and podman relays
  # the container's output through a pipe of its own, so that a write to
  # /dev/full would fail in podman, not in the program.
  runsDialogue "$work/podman-skcalc" || return 1
  "$work/podman-skcalc" --version </dev/null 2>&1 | grep -qx "skcalc $version" ||
    { echo "--version in the image: $("$work/podman-skcalc" --version </dev/null 2>&1 | head -3)"; return 1; }
}

# The Debian package of the build whose architecture in an ecosystem (rpm
# or arch) is given.
debOf() {  # ecosystem, architecture
  local deb
  deb=$("$here/../../tools/platforms" "$1" deb | awk -F '\t' -v name="$2" '$1 == name { print $2 }')
  echo "$dist"/skcalc_*_"$deb".deb
}

# The program of a package the same bytes as the Debian package's of that
# build, which lintian and the runs above judge.
sameProgram() {  # deb, program
  dpkg-deb --fsys-tarfile "$1" | tar -xOf - ./usr/bin/skcalc | cmp -s - "$2" ||
    { echo "its program is not the one of $(basename "$1")"; return 1; }
}

# Arch Linux packages: fields, the program the Debian package's, and the
# package installed into a scratch root with pacman, checked, run there and
# removed.
archPackage() {
  local package=$1 root=$work/$(basename "$1" .pkg.tar.zst) architecture
  architecture=$(bsdtar -xOf "$package" .PKGINFO | sed -n 's/^arch = //p')
  [[ $package == *-"$architecture".pkg.tar.zst ]] || { echo "arch $architecture"; return 1; }
  ! bsdtar -xOf "$package" .PKGINFO | grep -q '^depend = ' || { echo "it depends on something"; return 1; }
  mkdir -p "$root/db"
  pacman --root "$root" --dbpath "$root/db" --arch "$architecture" -U --noconfirm "$package" >"$work/pacman.log" 2>&1 ||
    { echo "cannot install: $(tail -3 "$work/pacman.log")"; return 1; }
  pacman --root "$root" --dbpath "$root/db" -Qkk skcalc >"$work/pacman.log" 2>&1 ||
    { echo "pacman -Qkk: $(tail -3 "$work/pacman.log")"; return 1; }
  [ -f "$root/usr/share/man/man1/skcalc.1.gz" ] || { echo "no manual page"; return 1; }
  grep -q '^MIT License' "$root/usr/share/licenses/skcalc/LICENSE" || { echo "no MIT licence"; return 1; }
  libraryNotice "$(debOf arch "$architecture")" "$root/usr/share/licenses/skcalc/copyright" || return 1
  sameProgram "$(debOf arch "$architecture")" "$root/usr/bin/skcalc" || return 1
  runProgram "$(emulatorOf arch "$architecture")" "$root/usr/bin/skcalc" || return 1
  pacman --root "$root" --dbpath "$root/db" -R --noconfirm skcalc >"$work/pacman.log" 2>&1 ||
    { echo "cannot remove: $(tail -3 "$work/pacman.log")"; return 1; }
  [ ! -e "$root/usr/bin/skcalc" ] || { echo "pacman -R left usr/bin/skcalc"; return 1; }
}

# A text for Windows: every line ends in CR LF, no backspace or escape.
windowsText() {
  local file=$1
  [ -s "$file" ] || { echo "no $(basename "$file")"; return 1; }
  if LC_ALL=C grep -qv $'\r$' "$file"; then echo "$(basename "$file") has a line without CR"; return 1; fi
  if LC_ALL=C grep -q $'[\b\033]' "$file"; then echo "$(basename "$file") holds overstrikes or escapes"; return 1; fi
}

windows() {
  local zip=$1 root=$work/$(basename "$1" .zip) program objdump
  unzip -q "$zip" -d "$work" || return 1
  program=$root/skcalc.exe
  [ -f "$program" ] || { echo "no $(basename "$root")/skcalc.exe in $(unzip -Z1 "$zip")"; return 1; }
  windowsText "$root/README.txt" && windowsText "$root/skcalc.txt" && windowsText "$root/LICENSE.txt" || return 1
  grep -q '^MIT License' "$root/LICENSE.txt" || { echo "LICENSE.txt is not the MIT licence"; return 1; }
  grep -q 'ERRORLEVEL' "$root/skcalc.txt" || { echo "skcalc.txt is not the manual for Windows"; return 1; }
  case $zip in *win64.zip) objdump=x86_64-w64-mingw32-objdump ;; *) objdump=i686-w64-mingw32-objdump ;; esac
  [ "$("$objdump" -p "$program" | grep 'DLL Name' | tr -d ' \t')" = "DLLName:KERNEL32.dll" ] ||
    { echo "imports: $("$objdump" -p "$program" | grep 'DLL Name')"; return 1; }
  # The version resource: its texts are UTF-16, the version the package's.
  local version=${root##*/skcalc-}
  version=${version%-win*}
  strings -el "$program" >"$work/resource"
  grep -qx 'skcalc console calculator' "$work/resource" && grep -qx "$version" "$work/resource" ||
    { echo "no version resource for $version: $(tr '\n' ' ' <"$work/resource")"; return 1; }
  case $zip in
    *win64.zip) runsDialogue "$WINELOADER" "$program" &&
                  commandLines --crlf --full-status 112 "$program" "$WINELOADER" ;;
  esac
}

# Windows Installer packages: the tables that install the zip's files and
# put their folder on the system PATH; the program the zip's. The win64 one
# is installed under wine64, run from another folder through that PATH,
# and removed, which must take the files, the PATH entry and the product's
# uninstall entry away. wine64 refuses a 32-bit package (1633, the platform
# unsupported): the win32 one is installed, run and removed in the i386
# guest below.
msiPackage() {
  local package=$1 kind zip folder installed entries version program verdict before after
  kind=${package%.msi} && kind=${kind##*-}
  zip=${package%.msi}.zip
  msiinfo export "$package" Environment | tr -d '\r' | grep -qxF $'PATH\t=-*PATH\t[~];[INSTALLDIR]\tProgram' ||
    { echo "no PATH entry in its Environment table"; return 1; }
  msiinfo export "$package" InstallExecuteSequence | tr -d '\r' >"$work/sequence"
  grep -q $'^WriteEnvironmentStrings\t' "$work/sequence" && grep -q $'^RemoveEnvironmentStrings\t' "$work/sequence" ||
    { echo "its sequence does not write and remove the environment"; return 1; }
  entries=$(msiinfo export "$package" File | tr -d '\r' | tail -n +4 | cut -f3 | sort | xargs)
  [ "$entries" = "LICENSE.txt README.txt skcalc.exe skcalc.txt" ] || { echo "its files: $entries"; return 1; }
  # msiextract names Program Files for 32-bit packages only.
  msiextract -C "$work/$kind-msi" "$package" >/dev/null || { echo "msiextract cannot read it"; return 1; }
  program=$(find "$work/$kind-msi" -name skcalc.exe)
  unzip -p "$zip" '*/skcalc.exe' | cmp -s - "$program" || { echo "its program is not the zip's"; return 1; }
  [ "$kind" = win64 ] || return 0
  folder='C:\Program Files\skcalc\'
  installed=$WINEPREFIX/drive_c/Program\ Files/skcalc
  [ ! -e "$installed" ] || { echo "$installed is there before the install"; return 1; }
  version=${package##*/skcalc-} && version=${version%-*}
  # Removed whatever the installed program did, so that a failure leaves
  # the shared prefix as it was. Wine's removal leaves the entry's separator
  # behind, and an empty entry stops cmd's search of PATH: the value is put
  # back as it was.
  before=$(systemPath)
  installedRuns "$package" && verdict=0 || verdict=1
  "$WINELOADER" msiexec /x "$(winepath -w "$package" 2>/dev/null)" /qn >"$work/msi.log" 2>&1 ||
    { echo "msiexec /x failed: $(tail -3 "$work/msi.log")"; return 1; }
  after=$(systemPath)
  "$WINELOADER" reg add 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH \
    /t REG_EXPAND_SZ /d "$before" /f >/dev/null 2>&1
  [ "$verdict" -eq 0 ] || return 1
  [ ! -e "$installed" ] || { echo "msiexec /x left $installed"; return 1; }
  ! grep -qiF "$folder" <<<"$after" || { echo "PATH is $after after the removal"; return 1; }
  ! uninstallEntry | grep -qE "DisplayVersion +REG_SZ +$version\$" || { echo "the uninstall entry stays"; return 1; }
}

# The package installed, its program found on PATH from another folder.
installedRuns() {
  "$WINELOADER" msiexec /i "$(winepath -w "$1" 2>/dev/null)" /qn >"$work/msi.log" 2>&1 ||
    { echo "msiexec /i failed: $(tail -3 "$work/msi.log")"; return 1; }
  systemPath | grep -qiF "$folder" || { echo "PATH is $(systemPath) after the install"; return 1; }
  # A process started later takes the new PATH, as a new session does on
  # Windows; a running server hands out the environment it started with.
  "$WINESERVER" -k && "$WINESERVER" -w
  cmp -s "$program" "$installed/skcalc.exe" || { echo "msiexec installed another program"; return 1; }
  uninstallEntry | grep -qE "DisplayVersion +REG_SZ +$version\$" || { echo "no uninstall entry of $version"; return 1; }
  printf '#!/bin/sh\nexec "%s" cmd /c "cd /d C:\\users && skcalc"\n' "$WINELOADER" >"$work/installed-skcalc"
  chmod +x "$work/installed-skcalc"
  typicalDialogue "$work/installed-skcalc"
}

systemPath() {
  "$WINELOADER" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'
}

uninstallEntry() {
  "$WINELOADER" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r'
}

# The sources are the files of the commit and its date stamp, and build and
# run as a clone does, through their own make run.
sources() {
  local tarball=$1 root=$work/$(basename "$1" .tar.gz) name
  name=$(basename "$root")
  tar -xzf "$tarball" -C "$work" || return 1
  tar -tzf "$tarball" | grep -v '/$' | sed "s|^$name/||" | LC_ALL=C sort >"$work/sourceFiles"
  { git -C "$here/../.." ls-files; echo source-date-epoch; } | LC_ALL=C sort >"$work/commitFiles"
  diff "$work/commitFiles" "$work/sourceFiles" >"$work/sourceDiff" ||
    { echo "not the files of the commit: $(head -10 "$work/sourceDiff")"; return 1; }
  [ "$(cat "$root/source-date-epoch")" = "$(git -C "$here/../.." log -1 --format=%ct)" ] ||
    { echo "source-date-epoch is not the commit's time"; return 1; }
  (unset MAKEFLAGS MAKELEVEL MFLAGS CMAKE_FLAGS; cd "$root" && typicalDialogue make run)
}

# The npm package as `npm install -g` installs it, into a prefix of its own:
# it depends on nothing, so nothing is fetched. Its manual page is linked
# into the prefix's share/man, where `man` finds it.
npmPackage() {
  local prefix=$work/$(basename "$1" .tgz) page
  npm install -g --prefix "$prefix" --no-audit --no-fund "$1" >"$work/npm.log" 2>&1 ||
    { tail -5 "$work/npm.log"; return 1; }
  grep -q '^MIT License' "$prefix/lib/node_modules/skcalc/LICENSE" || { echo "no LICENSE"; return 1; }
  [ -e "$prefix/share/man/man1/skcalc.1" ] || { echo "no skcalc.1 linked into $prefix/share/man/man1"; return 1; }
  page=$(man -M "$prefix/share/man" -w skcalc 2>&1) && [[ $page == "$prefix/"* ]] ||
    { echo "man -M $prefix/share/man finds no skcalc: $page"; return 1; }
  man -M "$prefix/share/man" skcalc 2>/dev/null | grep -q '^NAME' ||
    { echo "man -M $prefix/share/man skcalc shows no page"; return 1; }
  runsDialogue "$prefix/bin/skcalc" && commandLines --full-status 51 "$prefix/bin/skcalc"
}

# One server and the prepared prefix of the Windows tests.
startWine() {
  export WINEPREFIX=$win64/wineprefix WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver
  export WINEDEBUG=-all
  source "$here/../windows/winePrefix.sh"
  startWinePrefix "$work/wine.log"
}

# The typical dialogue, a wrong answer and the command-line table of both
# 32-bit x86 programs as unpacked above, and the win32 installer installed,
# run and removed, in one boot of the guest.
guest() {
  local linux windows installer
  linux=$(echo "$work"/skcalc_*_i386/usr/bin/skcalc) windows=$(echo "$work"/skcalc-*-win32/skcalc.exe)
  [ -f "$linux" ] && [ -f "$windows" ] || { echo "the i386 and win32 programs were not both unpacked"; return 1; }
  installer=$(echo "$dist"/skcalc-*-win32.msi)
  [ -f "$installer" ] || { echo "no win32 installer in $dist"; return 1; }
  "$here/../x86-32/testInGuest.py" --linux "$linux" --windows "$windows" --windows-installer "$installer" \
    dialogue commandLines installer >"$work/guest.log" 2>&1 ||
    { tail -20 "$work/guest.log"; return 1; }
  tail -1 "$work/guest.log"
}

lintian --version || { echo "FAIL: no lintian"; exit 1; }
count=0
for deb in "$dist"/*.deb; do
  [ -e "$deb" ] || continue
  check "$(basename "$deb")" debian "$deb"
  count=$((count + 1))
done
for package in "$dist"/*.rpm; do
  [ -e "$package" ] || continue
  check "$(basename "$package")" rpmPackage "$package"
  count=$((count + 1))
done
for package in "$dist"/*.pkg.tar.zst; do
  [ -e "$package" ] || continue
  check "$(basename "$package")" archPackage "$package"
  count=$((count + 1))
done
for archive in "$dist"/*-oci.tar; do
  [ -e "$archive" ] || continue
  check "$(basename "$archive")" ociArchive "$archive"
  count=$((count + 1))
done
for tarball in "$dist"/*.tar.gz; do
  [ -e "$tarball" ] || continue
  check "$(basename "$tarball")" sources "$tarball"
  count=$((count + 1))
done
for tgz in "$dist"/*.tgz; do
  [ -e "$tgz" ] || continue
  check "$(basename "$tgz")" npmPackage "$tgz"
  count=$((count + 1))
done
if ls "$dist"/*.zip "$dist"/*.msi >/dev/null 2>&1; then
  startWine || { echo "cannot prepare the Wine prefix: $(tail -5 "$work/wine.log")"; exit 1; }
fi
for zip in "$dist"/*.zip; do
  [ -e "$zip" ] || continue
  check "$(basename "$zip")" windows "$zip"
  count=$((count + 1))
done
for package in "$dist"/*.msi; do
  [ -e "$package" ] || continue
  check "$(basename "$package")" msiPackage "$package"
  count=$((count + 1))
done
check "the i386 and win32 programs and the win32 installer in the i386 guest" guest
# One download of each kind a build gets in the table, but one OCI archive
# for all, and the sources.
kinds=$("$here/../../tools/platforms" downloads | tr ',' '\n')
expected=$(($(grep -cv '^oci$' <<<"$kinds") + $(grep -qx oci <<<"$kinds" && echo 1 || echo 0) + 1))
check "every download of the table ($count of $expected)" test "$count" -eq "$expected"
reportChecks "packages"
