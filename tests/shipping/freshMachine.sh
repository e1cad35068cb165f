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
# so that apt installs it again from its cache or Debian's mirror.
set -euo pipefail
source=$1

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "SKIP: hiding packages needs root"; exit 77; }

if [ "${SKCALC_IN_NAMESPACE:-}" != 1 ]; then
  SKCALC_IN_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d)
# The overlays may be gone already; each step of the cleanup runs regardless.
trap 'set +e; umount -l /usr 2>/dev/null; umount -l /var 2>/dev/null; umount -l "$work/layer" 2>/dev/null; rm -rf "$work"' EXIT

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
[ "$status" -eq 0 ] || fail "make run as nobody: exit status $status: $(tail -20 "$work/user.err")"
[ "$output" = "S=R=N=SK 24.00T=TK 20.00" ] || fail "make run as nobody wrote '$output'"
grep -q 'skcalc is linked against glibc' "$work/user.err" ||
  fail "make run as nobody did not say it fell back to glibc: $(tail -20 "$work/user.err")"
[ ! -e "$musl" ] || fail "make run as nobody installed musl-dev"
echo "make run as a user who may not install: falls back to glibc, $output"

cd "$work/clone"

# A configure of the tests that fails here, as on a machine where they
# cannot be installed, leaving its cache behind ...
cmake -S . -B build -DBUILD_TESTING=ON >"$work/failed.log" 2>&1 && fail "the tests configured without their packages"
[ -e build/CMakeCache.txt ] || fail "the failed configure left no cache to test with"
output=$(printf '2\n3\n4\n5\n\n' | make run 2>"$work/run.err") && status=0 || status=$?
[ "$status" -eq 0 ] || fail "make run after a failed configure: exit status $status: $(tail -20 "$work/run.err")"
[ "$output" = "S=R=N=SK 24.00T=TK 20.00" ] || fail "make run after a failed configure wrote '$output'"
[ -e "$musl" ] || fail "make run as root did not install musl-dev: $(tail -20 "$work/run.err")"
grep -q 'linked against glibc' "$work/run.err" && fail "make run as root fell back to glibc: $(tail -20 "$work/run.err")"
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
[ "$status" -eq 0 ] || fail "make run: exit status $status: $(tail -20 "$work/run.err")"
[ "$output" = "S=R=N=SK 24.00T=TK 20.00" ] || fail "make run wrote '$output'"
echo "make run on a machine without the test packages: $output"

# Flags given to make reach the folder that is configured already, and a
# second make with the same flags leaves it as it is.
make CMAKE_FLAGS=-DSKCALC_WERROR=ON build >"$work/flags.log" 2>&1 || fail "make with new flags: $(tail -20 "$work/flags.log")"
grep -q '^SKCALC_WERROR:BOOL=ON$' build/CMakeCache.txt || fail "make CMAKE_FLAGS=-DSKCALC_WERROR=ON did not configure build/ again"
make CMAKE_FLAGS=-DSKCALC_WERROR=ON build >"$work/flags.log" 2>&1 || fail "make with the same flags: $(tail -20 "$work/flags.log")"
grep -q 'Configuring done' "$work/flags.log" && fail "make with the same flags configured build/ again"
echo "make CMAKE_FLAGS=... configures the folder again when the flags change, and only then"

# A value with quotes, spaces, < and > reaches CMake as one word, and no shell
# makes a file of it.
maintainer='Jane Doe <jane@example.org>'
make CMAKE_FLAGS="-DSKCALC_WERROR=ON -DSKCALC_MAINTAINER='$maintainer'" build >"$work/flags.log" 2>&1 ||
  fail "make with a quoted flag: $(tail -20 "$work/flags.log")"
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
