#!/usr/bin/env bash
# Builds the library twice (Release, and Debug with Address- and UndefinedBehaviorSanitizer)
# and runs the whole suite in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh tests
jobs=$(nproc)
status=0
for variant in release sanitize; do
  dir=build/$variant
  opts=(-DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON)
  [ "$variant" = sanitize ] && opts=(-DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON)
  cmake -S . -B "$dir" "${opts[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant build: tests"
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$dir" -j "$jobs" --output-on-failure || status=1
done
exit $status
