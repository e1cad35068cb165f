# The Wine prefix of the tests, for bash and busybox sh alike (sourced):
# WINEPREFIX, WINELOADER and WINESERVER name the prefix, the loader and the
# server. `startWinePrefix LOG` starts one server for the caller's whole run
# (the caller ends it with "$WINESERVER" -k), creates the prefix once, and
# starts its services with no standard handle of the caller's: they live as
# long as the server and must not hold a test's pipes open.

# No desktop menu entries, no offer to install .NET or a browser engine.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="

# An exception that no handler takes ends the process with its code: the
# debugger Wine would start for it cannot be started, and nobody is asked, as
# on a Windows machine with no debugger registered.
createWinePrefix() {
  aeDebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
  "$WINELOADER" wineboot --init &&
    "$WINELOADER" reg add "$aeDebug" /v Debugger /d "" /f &&
    "$WINELOADER" reg add "$aeDebug" /v Auto /d 1 /f &&
    touch "$WINEPREFIX/.skcalcPrepared"
}

startWinePrefix() {
  mkdir -p "$WINEPREFIX"
  "$WINESERVER" -p
  if [ ! -e "$WINEPREFIX/.skcalcPrepared" ] && ! createWinePrefix </dev/null >"$1" 2>&1; then
    echo "cannot prepare the Wine prefix $WINEPREFIX (see $1)" >&2
    return 1
  fi
  "$WINELOADER" wineboot </dev/null >>"$1" 2>&1 ||
    { echo "cannot start the Wine prefix $WINEPREFIX (see $1)" >&2; return 1; }
}
