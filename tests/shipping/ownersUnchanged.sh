#!/usr/bin/env bash
# Runs a test and fails if it changed the owner or mode of anything it does
# not own: the checkout's tracked files (git ls-files) and its git
# directories (the worktree's own and the common one, where a local clone's
# hard links lead), owner and mode; the user's home, but for the project's
# cache, owner only, for modes there are the user's to change. A file present
# before and after must keep them; a file that appeared must belong to the
# user who runs this. Each file is looked at once a walk; of the home only
# the files of other owners are listed, so that its walk stays short. The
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

# A worktree's own git directory lies inside the common one.
gitDirs=("$commonDir")
case "$gitDir/" in
  "$commonDir"/*) ;;
  *) gitDirs+=("$gitDir") ;;
esac

# One line per file: path, then owner:group and octal mode, in path order.
owners() {
  { git -C "$root" ls-files -z | (cd "$root" && xargs -0 -r stat -c $'%n\t%U:%G %a' --) |
      ROOT=$root awk '{ print ENVIRON["ROOT"] "/" $0 }'
    find "${gitDirs[@]}" -printf '%p\t%u:%g %m\n'
  } 2>/dev/null | LC_ALL=C sort -u -t $'\t' -k1,1
}

# The files of the home that are not the user's: path, then owner:group.
othersAtHome() {
  find "$HOME" \( -path "$cache" -o -path "$work" -o -path "$root" -o -path "$commonDir" -o -path "$gitDir" \) \
    -prune -o \( ! -user "$(id -u)" -o ! -group "$(id -g)" \) -printf '%p\t%u:%g\n' 2>/dev/null | LC_ALL=C sort
}

owners >"$work/before"
othersAtHome >"$work/home.before"
"$@"
status=$?
owners >"$work/after"
othersAtHome >"$work/home.after"

# Files in both lists whose owner or mode changed, and new files of others.
LC_ALL=C join -t $'\t' "$work/before" "$work/after" | awk -F '\t' '$2 != $3 { print "  " $1 ": " $2 " -> " $3 }' \
  >"$work/changed"
LC_ALL=C join -t $'\t' -v 2 "$work/before" "$work/after" |
  awk -F '\t' -v owner="$owner" '{ split($2, field, " ") } field[1] != owner { print "  " $1 ": new, " $2 }' \
  >>"$work/changed"
# In the home: a file of another owner that was not so before, and one that
# was another's and is there still, now the user's.
LC_ALL=C comm -13 "$work/home.before" "$work/home.after" | sed 's/\t/: now /; s/^/  /' >>"$work/changed"
LC_ALL=C comm -23 "$work/home.before" "$work/home.after" | while IFS=$'\t' read -r path was; do
  [ ! -e "$path" ] && [ ! -L "$path" ] || echo "  $path: $was -> $owner"
done >>"$work/changed"
if [ -s "$work/changed" ]; then
  echo "FAIL: $* changed what it does not own ($(wc -l <"$work/changed") files):"
  head -20 "$work/changed"
  exit 1
fi
echo "owners and modes unchanged in $root's tracked files and ${gitDirs[*]} ($(wc -l <"$work/after") files)," \
  "owners in $HOME ($(wc -l <"$work/home.after") files of others)"
exit "$status"
