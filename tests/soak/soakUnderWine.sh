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
. "$(dirname "$0")/../windows/winePrefix.sh"

# One server for the whole soak.
trap '"$WINESERVER" -k' EXIT
startWinePrefix "$win64/wineprefix.log" || exit 1

"$soak" "$@" --retry-on "failed to map the shared user data" -- "$WINELOADER" "$win64/skcalc.exe"
