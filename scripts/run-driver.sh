#!/usr/bin/env bash
# Builds the library and runs the test driver on the shipped example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
if [ ! -x build/release/driver/hilbert ]; then
  echo "The test driver is not built yet: the library and its tests are (run scripts/run-tests.sh)."
  exit 0
fi
work=$(mktemp -d)
cp examples/HILBERT_RHS.TXT "$work/"
cd "$work"
# N, exponent words, mantissa words
printf '%s\n' 5 0 2 | "$OLDPWD/build/release/driver/hilbert"
cat HILBERT_SOL.TXT
