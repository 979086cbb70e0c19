#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing; quick when all is present.
set -euo pipefail
need=()
command -v cmake >/dev/null     || need+=(cmake)
command -v g++ >/dev/null       || need+=(g++)
command -v gfortran >/dev/null  || need+=(gfortran)
command -v make >/dev/null      || need+=(make)
[ -f /usr/include/gtest/gtest.h ]          || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ]  || need+=(libbenchmark-dev)
[ -f /usr/include/mpfr.h ]                 || need+=(libmpfr-dev)
[ -n "$(ls /usr/include/*/gmp.h /usr/include/gmp.h 2>/dev/null)" ] || need+=(libgmp-dev)
[ -f /usr/include/mpc.h ]                  || need+=(libmpc-dev)
[ -n "$(ls /usr/lib/*/liblapack.so /usr/lib/liblapack.so 2>/dev/null)" ] || need+=(liblapack-dev)
[ -n "$(ls /usr/lib/*/libblas.so /usr/lib/libblas.so 2>/dev/null)" ]     || need+=(libblas-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
