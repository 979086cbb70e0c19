#!/usr/bin/env bash
# Builds the library and the Hilbert test driver, then runs the driver on the shipped example in a
# fresh directory: the 5 x 5 Hilbert system whose exact solution is five ones, at 127 bits.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh driver
bash scripts/configure-driver.sh build/release >/dev/null
cmake --build build/release -j "$(nproc)" --target hilbert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/HILBERT_RHS.TXT "$work/"
cd "$work"
# The dimension, the exponent length and the mantissa length in 32-bit words.
answers=(5 1 4)
echo "== HILBERT_RHS.TXT (examples/HILBERT_RHS.TXT):"
cat HILBERT_RHS.TXT
echo "== build/release/driver/hilbert, answering ${answers[*]} (N, exponent words, mantissa words):"
status=0
printf '%s\n' "${answers[@]}" | "$root/build/release/driver/hilbert" || status=$?
if [ -f HILBERT_SOL.TXT ]; then
  echo "== HILBERT_SOL.TXT:"
  cat HILBERT_SOL.TXT
fi
if [ "$status" -ne 0 ]; then
  echo "== the driver ended with status $status; HILBERT_SOL.LOG:"
  cat HILBERT_SOL.LOG 2>/dev/null || true
fi
exit "$status"
