#!/usr/bin/env bash
# Random dialogues through the 64-bit Windows program under Wine, in the Wine
# prefix of the Windows tests (build-win64/wineprefix) with one wineserver for
# the whole soak.
# usage: soakUnderWine.sh WIN64_BUILD DIALOGUE_SOAK [SOAK OPTIONS...]
set -uo pipefail
win64="$(cd "$1" && pwd)"
soak=$2
shift 2

export WINEPREFIX="$win64/wineprefix"
export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver
# Wine's own messages stay off but for one: the start-up failure it has now
# and then when it cannot place its shared data in the new process. Such a run
# never reached the program; the soak makes it again.
export WINEDEBUG=-all,err+virtual
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="

# An exception that no handler takes ends the process with its code, with no
# debugger started for it. The prefix's services start with the server's first
# program and keep its standard handles: they must not hold the soak's pipes.
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p
trap '"$WINESERVER" -k' EXIT
if [ ! -e "$WINEPREFIX/.skcalcPrepared" ]; then
  aeDebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
  { "$WINELOADER" wineboot --init &&
      "$WINELOADER" reg add "$aeDebug" /v Debugger /d "" /f &&
      "$WINELOADER" reg add "$aeDebug" /v Auto /d 1 /f &&
      touch "$WINEPREFIX/.skcalcPrepared"; } </dev/null >"$win64/wineprefix.log" 2>&1 ||
    { echo "cannot prepare the Wine prefix $WINEPREFIX (see $win64/wineprefix.log)" >&2; exit 1; }
fi
"$WINELOADER" wineboot </dev/null >>"$win64/wineprefix.log" 2>&1 ||
  { echo "cannot start the Wine prefix $WINEPREFIX" >&2; exit 1; }

"$soak" "$@" --retry-on "failed to map the shared user data" -- "$WINELOADER" "$win64/skcalc.exe"
