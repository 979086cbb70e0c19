#!/usr/bin/env bash
# Builds the library twice (Release as a shared object, and Debug with Address- and
# UndefinedBehaviorSanitizer as an archive) and runs the whole suite in both builds. The package
# tests of the Release build install and link the static kind too, from the library their parent
# project build compiles anyway.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh tests
jobs=$(nproc)
status=0
for variant in release sanitize; do
  dir=build/$variant
  opts=(-DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON -DBUILD_SHARED_LIBS=ON)
  [ "$variant" = sanitize ] &&
    opts=(-DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DBUILD_SHARED_LIBS=OFF)
  cmake -S . -B "$dir" "${opts[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant build: tests"
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$dir" -j "$jobs" --output-on-failure || status=1
done
exit $status
