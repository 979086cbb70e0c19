#!/usr/bin/env bash
# Configures the build of the library and the Hilbert test driver alone into BUILD_DIR: none of
# the tests' packages is looked for. run-driver.sh configures its build with it, and a test checks
# the configuration it gives.
#   configure-driver.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec cmake -S "$root" -B "$1" -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
