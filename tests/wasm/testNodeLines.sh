#!/usr/bin/env bash
# The npm package on every Node line in use, each from its own node binary
# (the npm project in nodeLines/, installed into BUILD/nodeLines): the
# dialogue corpus and the command-line table from pipes on Node 18, 20, 22
# and 24; on Node 16, one line on standard error and status 1.
# usage: testNodeLines.sh BUILD
set -euo pipefail
build=$(realpath "$1")
version=$("$(dirname "$0")/../../tools/project-version")
here=$(cd "$(dirname "$0")" && pwd)
corpus=$here/../corpus
lines=$build/nodeLines

mkdir -p "$lines"
if ! cmp -s "$here/nodeLines/package-lock.json" "$lines/package-lock.json" || [ ! -d "$lines/node_modules" ]; then
  cp "$here/nodeLines/package.json" "$here/nodeLines/package-lock.json" "$lines"
  (cd "$lines" && npm ci --no-audit --no-fund --silent)
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
npm install -g --prefix "$prefix" --offline --no-audit --no-fund --silent "$build/skcalc-$version-node.tgz"
launcher=$prefix/lib/node_modules/skcalc/skcalc.js

source "$(dirname "$0")/../support/checks.sh"

for line in 18 20 22 24; do
  node=$lines/node_modules/node$line/bin/node
  check "node$line is Node $line" test "$("$node" --version | cut -d. -f1)" = "v$line"
  check "Node $line: the dialogue corpus" python3 "$corpus/replayDialogues.py" "$corpus/dialogues.tsv" pipe \
    "$launcher" "$node"
  check "Node $line: the command lines" python3 "$corpus/replayCommandLines.py" --full-status 51 "$launcher" "$node"
done

old=$lines/node_modules/node16/bin/node
printf '2\n3\n4\n5\n\n' | "$old" "$launcher" >"$prefix/out" 2>"$prefix/err" && status=0 || status=$?
check "Node 16: status 1, not $status" test "$status" -eq 1
check "Node 16: nothing on standard output" test ! -s "$prefix/out"
check "Node 16: one line on standard error, not '$(cat "$prefix/err")'" test \
  "$(cat "$prefix/err")" = "skcalc: needs Node.js 18 or later, this is Node.js $("$old" --version | cut -c2-)"
reportChecks "Node lines"
