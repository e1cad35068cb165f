#!/usr/bin/env bash
# The version is read in one place: tools/project-version gives the version
# CMake configured, and no other script or tool reads the project() line of
# CMakeLists.txt itself.
# usage: versionReadOnce.sh SOURCE CMAKE-PROJECT-VERSION
set -uo pipefail
source=$(cd "$1" && pwd)
source "$source/tests/support/checks.sh"

sameVersion() {
  local version
  version=$("$source/tools/project-version") || return 1
  [ "$version" = "$1" ] || { echo "tools/project-version says '$version', CMake '$1'"; return 1; }
}

noOtherReader() {
  local readers
  readers=$(cd "$source" && grep -rlE 'project\\?\(skcalc VERSION' --exclude-dir='build*' --exclude-dir=.git \
              --exclude-dir=node_modules --exclude-dir=dist . |
            grep -vx -e ./CMakeLists.txt -e ./tools/project-version -e ./tests/shipping/versionReadOnce.sh)
  [ -z "$readers" ] || { echo "read also in: $(echo $readers)"; return 1; }
}

check "tools/project-version gives CMake's version" sameVersion "$2"
check "no other file reads the version from CMakeLists.txt" noOtherReader
reportChecks "the version"
