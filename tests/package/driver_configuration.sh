#!/usr/bin/env bash
# The configuration scripts/run-driver.sh builds with looks for none of the tests' packages: no
# cache entry and no line of CMake's output names one. The same check on the tests'
# configuration must find them, or it proves nothing.
#   driver_configuration.sh SOURCE_DIR
set -euo pipefail
source=$1
fail() { echo "FAILED: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
packages='gtest|mpfr|gmp|mpc|lapack|blas|benchmark'
# The names a configuration mentions: its output and its cache entries (their names, not help).
mentions() {
  { cat "$1/configure.log"; grep -v '^\(//\|#\)' "$1/CMakeCache.txt" | cut -d: -f1; } |
    grep -ioE "$packages" | sort -u -f | tr '\n' ' ' || true
}
bash "$source/scripts/configure-driver.sh" "$work/driver" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configure"; }
mv "$work/configure.log" "$work/driver/"
found=$(mentions "$work/driver")
[ -z "$found" ] || fail "the driver's configuration looks for $found"

cmake -S "$source" -B "$work/tests" -DVELMORA_TESTS=ON >"$work/tests.log" 2>&1 ||
  { cat "$work/tests.log"; fail "configure with the tests"; }
mv "$work/tests.log" "$work/tests/configure.log"
found=$(mentions "$work/tests")
[ "$(wc -w <<<"$found")" -ge 6 ] || fail "the tests' configuration is not seen looking for them ($found)"
echo "the tests' configuration names: $found; the driver's: none"
