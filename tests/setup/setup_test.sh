#!/usr/bin/env bash
# The set-up's steps (tools/setup.sh, as ./play, ./test and fuzz/run use them) on a tiny project of one
# file: a step that fails stops the script with the tool's own messages and a line naming the step; a
# build that succeeds prints one line, and its warnings.
#   setup_test.sh SOURCE_DIR
set -uo pipefail
source "$1/tools/setup.sh"
tmp=$(mktemp -d /tmp/tiptoo-setup-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failures=0

# project_case NAME CODE CMAKE_EXTRA STATUS EXPECTED...: builds a project whose one source is CODE; the script
# must end with STATUS and print every EXPECTED line fragment.
project_case() {
  local name=$1 code=$2 extra=$3 status=$4
  shift 4
  local src=$tmp/$name
  mkdir -p "$src"
  printf 'cmake_minimum_required(VERSION 3.20)\nproject(t CXX)\nadd_executable(t t.cpp)\n%s\n' "$extra" \
    >"$src/CMakeLists.txt"
  printf '%s\n' "$code" >"$src/t.cpp"
  local out got=0
  out=$(cd "$tmp" && bash -c 'source "$1"; configure "$2" "$2/b"; build "$2/b" 2' ./test \
    "$SETUP" "$src" 2>&1) || got=$?
  [ "$got" = "$status" ] || { echo "FAIL $name: status $got, not $status; it printed:"$'\n'"$out"; failures=$((failures + 1)); }
  local e
  for e in "$@"; do
    grep -qF -- "$e" <<<"$out" || { echo "FAIL $name: no \"$e\" in:"$'\n'"$out"; failures=$((failures + 1)); }
  done
}
export SETUP=$1/tools/setup.sh

project_case compiles 'int main() { return 0; }' '' 0 "Building $tmp/compiles/b"
project_case warns 'int main() { int unused; return 0; }' 'target_compile_options(t PRIVATE -Wall)' 0 \
  "warning: unused variable"
project_case compile_error 'int main() { return undeclared_name; }' '' 1 "t.cpp:1:21: error:" "was not declared in this scope" \
  "test: building $tmp/compile_error/b failed (the compiler's messages are above, the whole log is"
project_case link_error 'int missing(); int main() { return missing(); }' '' 1 "undefined reference to" \
  "test: building $tmp/link_error/b failed"
project_case configure_error 'int main() {}' 'find_package(NoSuchPackageForTiptoo REQUIRED)' 1 \
  "NoSuchPackageForTiptoo" "test: configuring $tmp/configure_error/b failed (CMake's messages are above"

# a quiet success is one line
out=$(cd "$tmp" && bash -c 'source "$1"; build "$2/b" 2' ./test "$SETUP" "$tmp/compiles" 2>&1)
[ "$(wc -l <<<"$out")" = 1 ] || { echo "FAIL: a build with nothing to say printed:"$'\n'"$out"; failures=$((failures + 1)); }

[ $failures = 0 ] || exit 1
echo "set-up: every step says what failed"
