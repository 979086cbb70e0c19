#!/bin/sh
# Fails when two members of the static library define the same function. The linker does not
# notice this in an archive (it takes whichever member it pulls first), so an operation built in
# a class's source while its placeholder line is left in <class>_pending.cpp would go unseen.
set -eu
library="$1"
duplicates=$(nm --defined-only "$library" | awk '$2 == "T" { print $3 }' | sort | uniq -d |
  c++filt)
if [ -n "$duplicates" ]; then
  echo "defined more than once in $library:"
  echo "$duplicates"
  exit 1
fi
