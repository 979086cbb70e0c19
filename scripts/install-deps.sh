#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for one of two jobs; quick when all is present.
#   install-deps.sh driver   compilers, cmake and make: the library and the Hilbert test driver
#   install-deps.sh [tests]  that, and the tests' and benchmarks' GoogleTest, Google Benchmark,
#                            MPFR, GMP, MPC, LAPACK, BLAS and pkg-config
set -euo pipefail
set_name=${1:-tests}
case "$set_name" in
  driver|tests) ;;
  *) echo "usage: $0 [driver|tests]" >&2; exit 2 ;;
esac
need=()
command -v cmake >/dev/null     || need+=(cmake)
command -v g++ >/dev/null       || need+=(g++)
command -v gfortran >/dev/null  || need+=(gfortran)
command -v make >/dev/null      || need+=(make)
if [ "$set_name" = tests ]; then
  command -v pkg-config >/dev/null           || need+=(pkg-config)
  [ -f /usr/include/gtest/gtest.h ]          || need+=(libgtest-dev)
  [ -f /usr/include/benchmark/benchmark.h ]  || need+=(libbenchmark-dev)
  [ -f /usr/include/mpfr.h ]                 || need+=(libmpfr-dev)
  [ -n "$(ls /usr/include/*/gmp.h /usr/include/gmp.h 2>/dev/null)" ] || need+=(libgmp-dev)
  [ -f /usr/include/mpc.h ]                  || need+=(libmpc-dev)
  [ -n "$(ls /usr/lib/*/liblapack.so /usr/lib/liblapack.so 2>/dev/null)" ] || need+=(liblapack-dev)
  [ -n "$(ls /usr/lib/*/libblas.so /usr/lib/libblas.so 2>/dev/null)" ]     || need+=(libblas-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
