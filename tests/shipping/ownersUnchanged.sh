#!/usr/bin/env bash
# Runs a test and fails if it changed the owner or mode of anything it does
# not own: the checkout's git directories (the worktree's own and the common
# one, where a local clone's hard links lead) and the user's home, but for the
# project's cache. A file present before and after must keep its owner, group
# and mode; a file that appeared must belong to the user who runs this. The
# test's own status is kept: a failed test fails this too.
# usage: ownersUnchanged.sh COMMAND...
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
gitDir=$(git -C "$root" rev-parse --path-format=absolute --git-dir) || exit 1
commonDir=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir) || exit 1
cache=${XDG_CACHE_HOME:-$HOME/.cache}/skcalc
owner=$(id -un):$(id -gn)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One line per file: path, then owner:group and octal mode, in path order.
owners() {
  { find "$gitDir" "$commonDir" -printf '%p\t%u:%g %m\n'
    find "$HOME" -path "$cache" -prune -o -path "$work" -prune -o -printf '%p\t%u:%g %m\n'
  } 2>/dev/null | LC_ALL=C sort -u -t $'\t' -k1,1
}

owners >"$work/before"
"$@"
status=$?
owners >"$work/after"

# Files in both lists whose owner or mode changed, and new files of others.
LC_ALL=C join -t $'\t' "$work/before" "$work/after" | awk -F '\t' '$2 != $3 { print "  " $1 ": " $2 " -> " $3 }' \
  >"$work/changed"
LC_ALL=C join -t $'\t' -v 2 "$work/before" "$work/after" |
  awk -F '\t' -v owner="$owner" '{ split($2, field, " ") } field[1] != owner { print "  " $1 ": new, " $2 }' \
  >>"$work/changed"
if [ -s "$work/changed" ]; then
  echo "FAIL: $* changed what it does not own ($(wc -l <"$work/changed") files):"
  head -20 "$work/changed"
  exit 1
fi
echo "owners and modes unchanged in $gitDir, $commonDir and $HOME ($(wc -l <"$work/after") files)"
exit "$status"
