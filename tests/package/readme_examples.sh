#!/usr/bin/env bash
# The README's code blocks for building against an installed library are the files the package
# tests build: each file below must be one of its fenced blocks, byte for byte.
#   readme_examples.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Block n of the README, without its fences, into $work/block.n.
awk -v dir="$work" '
  /^```/ { if (inside) { inside = 0; close(file) } else { inside = 1; file = dir "/block." ++n; printf "" > file }; next }
  inside { print > file }' "$source/README.md"
status=0
for example in examples/consumer/cpp/CMakeLists.txt examples/consumer/fortran/build.sh; do
  matched=no
  for block in "$work"/block.*; do
    [ -e "$block" ] && cmp -s "$block" "$source/$example" && matched=yes
  done
  [ $matched = yes ] || { echo "FAILED: README.md has no block equal to $example"; status=1; }
done
exit $status
