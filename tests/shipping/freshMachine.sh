#!/usr/bin/env bash
# A new user's first command on a machine without the test-only packages and
# without musl: from a clean clone, `make run` builds the calculator and
# answers the typical dialogue. As a user who may install nothing it falls
# back to glibc and says so; as root it installs musl-dev, and the program it
# builds starts without glibc's start-up; and it does so also after a failed
# configure of the tests and after a configure interrupted half-way.
# The packages are made absent for real, in a private mount namespace: an
# overlay on /usr whites out every file of the test-only packages, and over an
# overlay on /var (dpkg's state, apt's cache) musl-dev is removed with dpkg,
# so that apt installs it again from its cache or Debian's mirror. A dpkg or
# apt at work on the machine is waited for, SKCALC_PACKAGE_LOCK_WAIT seconds
# at most (600), and named if it is still at work then; one that starts later
# does not reach the check's own copy of dpkg's database.
set -euo pipefail
source=$1

fail() { echo "FAIL: $*" >&2; exit 1; }

# What a failed step left: the lines of tools/install-deps, the end of the
# log each names (where apt and dpkg say why), and the end of the step's own
# messages.
causeOf() {
  grep -E '^(installing |could not install |skcalc: )' "$1" || true
  sed -n 's/^could not install .* (see \(.*\))$/\1/p' "$1" | while read -r log; do
    printf '%s\n' "--- the end of $log:"
    tail -n 20 "$log"
  done
  printf '%s\n' "--- the end of the messages:"
  tail -n 20 "$1"
}

[ "$(id -u)" -eq 0 ] || { echo "SKIP: hiding packages needs root"; exit 77; }

if [ "${SKCALC_IN_NAMESPACE:-}" != 1 ]; then
  SKCALC_IN_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi

# dpkg and apt hold these with fcntl record locks, which flock(1) neither
# takes nor sees. The overlay's copies are files of their own: a dpkg at work
# outside goes unnoticed inside, and its half-done state reads there as an
# interrupted one, so the overlay is made only when none is at work.
packageLocks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/cache/apt/archives/lock /var/lib/apt/lists/lock)
lockHolders() {
  lslocks --noheadings --raw --output PID,COMMAND,PATH | while read -r pid command path; do
    [[ " ${packageLocks[*]} " == *" $path "* ]] && echo "$command (pid $pid) holds $path"
  done
  return 0
}
awaitPackageLocks() {
  local bound=${SKCALC_PACKAGE_LOCK_WAIT:-600} waited=0 holders
  holders=$(lockHolders)
  [ -z "$holders" ] || echo "waiting up to $bound s for: $holders"
  while [ -n "$holders" ]; do
    [ "$waited" -lt "$bound" ] ||
      fail "another package manager is at work, still after $waited s: $holders"
    sleep 1
    waited=$((waited + 1))
    holders=$(lockHolders)
  done
  [ "$waited" -eq 0 ] || echo "the package locks are free after $waited s"
}
awaitPackageLocks
# A journal entry (a file of digits) with no dpkg at work is an interrupted
# dpkg, which apt refuses to go on from.
journal=$(find /var/lib/dpkg/updates -type f -name '[0-9]*' ! -name '*[!0-9]*' 2>/dev/null | wc -l)
[ "$journal" -eq 0 ] ||
  fail "dpkg was interrupted: its journal /var/lib/dpkg/updates is not empty ('dpkg --configure -a' mends it)"

work=$(mktemp -d)
# The overlays may be gone already; each step of the cleanup runs regardless.
trap 'set +e; umount -l /usr 2>/dev/null; umount -l /var 2>/dev/null; umount -l "$work/layer" 2>/dev/null; rm -rf "$work"' EXIT
# tools/install-deps leaves its log where a failed install can be read, and
# that is in here.
mkdir -m 1777 "$work/tmp"
export TMPDIR=$work/tmp

# Every package the tests and tools install, less the tools the product's own
# build uses too.
keep=" binutils dpkg git "
hidden=()
for list in "$source"/tools/deps/*; do
  [ "$(basename "$list")" = build ] && continue
  while read -r package _; do
    case "$package" in ''|'#'*) continue ;; esac
    [[ $keep == *" $package "* ]] && continue
    [[ " ${hidden[*]} " == *" $package "* ]] && continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' && hidden+=("$package")
  done <"$list"
done

mkdir -p "$work/layer"
mount -t tmpfs skcalc-layer "$work/layer"
mkdir -p "$work/layer/upper" "$work/layer/work" "$work/layer/var/upper" "$work/layer/var/work"
count=0
for package in "${hidden[@]}"; do
  while read -r path; do
    [[ $path == /usr/* ]] || continue
    [ -d "$path" ] && [ ! -L "$path" ] && continue
    whiteout=$work/layer/upper/${path#/usr/}
    mkdir -p "$(dirname "$whiteout")"
    mknod "$whiteout" c 0 0 2>/dev/null || true
    count=$((count + 1))
  done < <(dpkg -L "$package")
done
mount -t overlay skcalc-usr -o "lowerdir=/usr,upperdir=$work/layer/upper,workdir=$work/layer/work" /usr
echo "hidden: ${hidden[*]} ($count files)"
for marker in /usr/include/mpfr.h /usr/include/gtest/gtest.h /usr/include/benchmark/benchmark.h; do
  [ ! -e "$marker" ] || fail "$marker is still visible"
done

mount -t overlay skcalc-var -o "lowerdir=/var,upperdir=$work/layer/var/upper,workdir=$work/layer/var/work" /var
# dpkg's database as it is now, so that a dpkg that starts outside later
# changes nothing in here.
mkdir "$work/layer/dpkg"
cp -a /var/lib/dpkg/. "$work/layer/dpkg"
mount --bind "$work/layer/dpkg" /var/lib/dpkg
musl=/usr/lib/x86_64-linux-musl/libc.a
if dpkg-query -W -f='${Status}' musl-dev 2>/dev/null | grep -q 'ok installed'; then
  dpkg --remove musl-dev >"$work/remove.log" 2>&1 || fail "dpkg --remove musl-dev: $(cat "$work/remove.log")"
fi
[ ! -e "$musl" ] || fail "$musl is still visible"

# A user's shell, not a make that runs this test.
unset MAKEFLAGS MAKELEVEL MFLAGS
# A clone of the repository, or, for the unpacked source tarball, which has no
# history, a copy of the tree without what its own builds left.
if [ -e "$source/.git" ]; then
  git clone -q "$source" "$work/clone"
else
  mkdir "$work/clone"
  tar -C "$source" --exclude='./build*' --exclude=./dist --exclude=./node_modules -cf - . | tar -C "$work/clone" -xf -
fi

# A user who may install nothing, on a copy of the clone of their own: the
# build falls back to glibc, says so, and the program answers.
chmod 755 "$work"
cp -a "$work/clone" "$work/userClone"
chown -R nobody:nogroup "$work/userClone"
output=$(cd "$work/userClone" && printf '2\n3\n4\n5\n\n' |
         setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent make run 2>"$work/user.err") &&
  status=0 || status=$?
[ "$status" -eq 0 ] || fail "make run as nobody: exit status $status: $(causeOf "$work/user.err")"
[ "$output" = "S=R=N=SK 24.00T=TK 20.00" ] || fail "make run as nobody wrote '$output'"
grep -q 'skcalc is linked against glibc' "$work/user.err" ||
  fail "make run as nobody did not say it fell back to glibc: $(causeOf "$work/user.err")"
[ ! -e "$musl" ] || fail "make run as nobody installed musl-dev"
echo "make run as a user who may not install: falls back to glibc, $output"

cd "$work/clone"

# A configure of the tests that fails here, as on a machine where they
# cannot be installed, leaving its cache behind ...
cmake -S . -B build -DBUILD_TESTING=ON >"$work/failed.log" 2>&1 && fail "the tests configured without their packages"
[ -e build/CMakeCache.txt ] || fail "the failed configure left no cache to test with"
output=$(printf '2\n3\n4\n5\n\n' | make run 2>"$work/run.err") && status=0 || status=$?
[ "$status" -eq 0 ] || fail "make run after a failed configure: exit status $status: $(causeOf "$work/run.err")"
[ "$output" = "S=R=N=SK 24.00T=TK 20.00" ] || fail "make run after a failed configure wrote '$output'"
[ -e "$musl" ] || fail "make run as root did not install musl-dev: $(causeOf "$work/run.err")"
grep -q 'linked against glibc' "$work/run.err" && fail "make run as root fell back to glibc: $(causeOf "$work/run.err")"
cp build/skcalc "$work/rootProgram"

# ... and a configure stopped while CMake is at work, in a new folder.
rm -rf build
set -m  # the make and the CMake it starts in a process group of their own
make build >"$work/interrupted.log" 2>&1 &
maker=$!
set +m
for _ in $(seq 1 1000); do
  [ -d build/CMakeFiles ] && break
  sleep 0.02
done
kill -TERM -- "-$maker" 2>/dev/null || true
wait "$maker" 2>/dev/null || true
[ ! -e build/.configured ] || echo "note: the configure finished before it could be stopped"

output=$(printf '2\n3\n4\n5\n\n' | make run 2>"$work/run.err") && status=0 || status=$?
[ "$status" -eq 0 ] || fail "make run: exit status $status: $(causeOf "$work/run.err")"
[ "$output" = "S=R=N=SK 24.00T=TK 20.00" ] || fail "make run wrote '$output'"
echo "make run on a machine without the test packages: $output"

# Flags given to make reach the folder that is configured already, and a
# second make with the same flags leaves it as it is.
make CMAKE_FLAGS=-DSKCALC_WERROR=ON build >"$work/flags.log" 2>&1 || fail "make with new flags: $(causeOf "$work/flags.log")"
grep -q '^SKCALC_WERROR:BOOL=ON$' build/CMakeCache.txt || fail "make CMAKE_FLAGS=-DSKCALC_WERROR=ON did not configure build/ again"
make CMAKE_FLAGS=-DSKCALC_WERROR=ON build >"$work/flags.log" 2>&1 || fail "make with the same flags: $(causeOf "$work/flags.log")"
grep -q 'Configuring done' "$work/flags.log" && fail "make with the same flags configured build/ again"
echo "make CMAKE_FLAGS=... configures the folder again when the flags change, and only then"

# A value with quotes, spaces, < and > reaches CMake as one word, and no shell
# makes a file of it.
maintainer='Jane Doe <jane@example.org>'
make CMAKE_FLAGS="-DSKCALC_WERROR=ON -DSKCALC_MAINTAINER='$maintainer'" build >"$work/flags.log" 2>&1 ||
  fail "make with a quoted flag: $(causeOf "$work/flags.log")"
grep -qxF "SKCALC_MAINTAINER:STRING=$maintainer" build/CMakeCache.txt ||
  fail "the quoted flag did not reach CMake: $(grep SKCALC_MAINTAINER build/CMakeCache.txt)"
[ ! -e jane@example.org ] && [ ! -e 'jane@example.org>' ] || fail "a flag's > made a file"
echo "make CMAKE_FLAGS=\"-DSKCALC_MAINTAINER='$maintainer'\" reaches CMake as one value"

# The program root built starts as musl's does: no heap, no random bytes, no
# look at its own file (glibc's static start-up does all three). strace is a
# test package: it runs from the machine itself, the overlays gone.
cd /
umount -l /usr && umount -l /var || fail "cannot unmount the overlays"
trace=$work/trace
printf '2\n3\n4\n5\n\n' | strace -qq -o "$trace" "$work/rootProgram" >/dev/null || fail "the program root built fails under strace"
if grep -E '^(brk|readlink|readlinkat|getrandom)\(' "$trace"; then
  fail "the program root built starts as glibc's do"
fi
echo "the program root built links musl: no brk, readlink or getrandom in $(wc -l <"$trace") system calls"
