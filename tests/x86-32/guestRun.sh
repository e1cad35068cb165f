# The job in the guest (busybox sh, run as /job/run): each line of
# /job/cases, "NAME MODE RUNNER PROGRAM", runs PROGRAM (a path in /job)
# natively or under Wine (RUNNER native or wine) on the input in/NAME, with
# the arguments in args/NAME (one a line) if there is one, with standard
# input and output as files (MODE file), as pipes (pipe), standard output on
# /dev/full (full), or waiting at its first read for the fault signal SIGNAL
# sent to it (signal:SIGNAL); for a Windows Installer package, its program
# started by cmd from another folder through the PATH the package sets, the
# package installed by msiexec first (MODE installed; a failed install is
# status 250), or the package removed (MODE removed; one that leaves the
# folder or the PATH entry is status 251).
# Each run prints one line, "@@ NAME STATUS HEX", HEX its output's bytes.
# The job "prepare" instead creates the Wine prefix in the root image.
cd /job
export HOME=/root PATH=/usr/bin:/bin:/usr/sbin:/sbin
export WINEPREFIX=/wine WINELOADER=/usr/lib/wine/wine WINESERVER=/usr/lib/wine/wineserver WINEDEBUG=-all
. ./winePrefix.sh
if [ -e prepare ]; then
  startWinePrefix /wine.log && "$WINESERVER" -k && "$WINESERVER" -w && echo "@@ prepared"
  cat /wine.log >&2
  exit
fi
scratch=$(mktemp -d)
grep -q ' wine ' cases && { startWinePrefix "$scratch/wine.log" || cat "$scratch/wine.log" >&2; }
ulimit -c 0  # the default action of the fault signals dumps core

out=$scratch/out status=$scratch/status answers=$scratch/answers
mkfifo "$answers"
# A run waiting at its first answer: the read of descriptor 0 (system call 3).
runSignalled() {
  exec 3<>"$answers"  # held open: the read waits
  "$@" <"$answers" >"$out" 2>/dev/null &
  pid=$!
  for _ in $(seq 500); do
    case $(cat "/proc/$pid/syscall" 2>/dev/null) in "3 0x0 "*) break ;; esac
    sleep 0.02
  done
  kill -s "$signal" "$pid"
  wait "$pid"
  echo $? >"$status"
  exec 3>&-
}

# A run of the program that the package $program installs, as the system
# PATH finds it from C:\users; the package is installed at its first run.
runInstalled() {
  package="Z:$(echo "/job/$program" | tr / '\\')"
  installed="$WINEPREFIX/drive_c/Program Files/skcalc"
  if [ ! -e "$installed/skcalc.exe" ]; then
    "$WINELOADER" msiexec /i "$package" /qn >"$out" 2>&1
    code=$?
    if [ "$code" -ne 0 ] || [ ! -e "$installed/skcalc.exe" ]; then
      echo 250 >"$status"; echo "msiexec /i: $code" >>"$out"; return
    fi
  fi
  timeout 120 "$WINELOADER" cmd /c 'cd /d C:\users && skcalc' <"in/$name" >"$out" 2>/dev/null
  echo $? >"$status"
}

# The package $program removed: its folder and its PATH entry must go.
runRemoved() {
  package="Z:$(echo "/job/$program" | tr / '\\')"
  "$WINELOADER" msiexec /x "$package" /qn >"$out" 2>&1
  echo $? >"$status"
  if [ -e "$WINEPREFIX/drive_c/Program Files/skcalc" ] || "$WINELOADER" reg query \
       'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH 2>/dev/null | grep -qi skcalc; then
    echo 251 >"$status"
  fi
}

while read -r name mode runner program <&9; do
  if [ "$runner" = wine ]; then set -- "$WINELOADER" "$program"; else set -- "$program"; fi
  if [ -e "args/$name" ]; then
    while IFS= read -r argument; do set -- "$@" "$argument"; done <"args/$name"
  fi
  case $mode in
    file) timeout 120 "$@" <"in/$name" >"$out" 2>/dev/null; echo $? >"$status" ;;
    pipe) cat "in/$name" | { timeout 120 "$@" 2>/dev/null; echo $? >"$status"; } | cat >"$out" ;;
    full) timeout 120 "$@" <"in/$name" >/dev/full 2>/dev/null; echo $? >"$status"; : >"$out" ;;
    signal:*) signal=${mode#signal:}; runSignalled "$@" ;;
    installed) runInstalled ;;
    removed) runRemoved ;;
  esac
  printf '@@ %s %s ' "$name" "$(cat "$status")"
  od -An -v -tx1 "$out" | tr -d ' \n'
  echo
done 9<cases
[ -e "$scratch/wine.log" ] && "$WINESERVER" -k
echo "@@ done"
