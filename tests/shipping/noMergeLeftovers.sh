#!/usr/bin/env bash
# Nothing a merge leaves behind is shipped: no file of the source tree (the
# tracked files of a checkout, every file of an unpacked source tarball) is
# named as git's merge tools and patch name their leftovers (*.orig, *.rej,
# *.BACKUP.*, *.BASE.*, *.LOCAL.*, *.REMOTE.*), and no text file holds a
# conflict's markers at the start of a line.
# usage: noMergeLeftovers.sh SOURCE
set -uo pipefail
source=$(cd "$1" && pwd) || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source" ls-files -z >"$work/files" || exit 1
else
  (cd "$source" && find . -path './build*' -prune -o -path ./dist -prune -o -path ./node_modules -prune -o \
    -type f -printf '%P\0') >"$work/files" || exit 1
fi
[ -s "$work/files" ] || { echo "FAIL: no files found in $source"; exit 1; }

failed=0
named=$(tr '\0' '\n' <"$work/files" | grep -E '\.(orig|rej)$|\.(BACKUP|BASE|LOCAL|REMOTE)\.')
if [ -n "$named" ]; then
  echo "FAIL: merge leftovers in the tree:"
  sed 's/^/  /' <<<"$named"
  failed=1
fi
# grep's status 1 is "no markers here"; 2, a file it could not read, fails.
(cd "$source" && xargs -0 -r sh -c 'grep -nIE "^(<{7}|>{7}|\|{7})( |\$)" -- "$@"; [ $? -le 1 ]' grep \
  <"$work/files") >"$work/markers" || { echo "FAIL: grep could not read the files of $source"; failed=1; }
if [ -s "$work/markers" ]; then
  echo "FAIL: conflict markers:"
  sed 's/^/  /' "$work/markers"
  failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "no merge leftovers among the $(tr -cd '\0' <"$work/files" | wc -c) files of $source"
