#!/usr/bin/env bash
# Builds and runs the two example programs of examples/consumer/ against the installed PREFIX
# alone, in a directory outside the source tree: the C++ one with CMake's find_package, the
# Fortran one with the README's gfortran line (its flags from pkg-config). The C++ compile line
# must take its include directories from PREFIX and carry every option of the pkg-config file.
# Against a shared object both programs must load PREFIX's libvelmora.so.1: the C++ one through
# the RPATH CMake gives it, the Fortran one through LD_LIBRARY_PATH, as the README says. Against
# an archive neither needs any libvelmora at run time.
#   consumers.sh PREFIX SOURCE_DIR
set -euo pipefail
prefix=$1 source=$2
fail() { echo "FAILED: $*"; exit 1; }
kind=static
[ -e "$prefix/lib/libvelmora.so.1" ] && kind=shared
linked() { bash "$source/tests/package/linked.sh" "$1" $kind "$prefix/lib"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source/examples/consumer/cpp" "$source/examples/consumer/fortran" "$work/"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig

cd "$work/cpp"
cmake -S . -B build -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >configure.log || { cat configure.log; fail "configure"; }
grep -qx "velmora_DIR:PATH=$prefix/lib/cmake/velmora" build/CMakeCache.txt ||
  fail "the package was not taken from $prefix"
command=$(grep '"command"' build/compile_commands.json)
for dir in $(grep -oE -- '(-I|-isystem )[^ ]+' <<<"$command" | sed -E 's/^(-I|-isystem )//'); do
  case "$dir" in "$prefix"/*) ;; *) fail "include directory $dir is outside $prefix" ;; esac
done
for option in $(pkg-config --cflags-only-other velmora); do
  grep -qF -- " $option " <<<"$command" || fail "the C++ compile line lacks $option"
done
cmake --build build >/dev/null
linked build/hilbert4
(cd build && ./hilbert4)

cd "$work/fortran"
sh build.sh
if [ $kind = shared ]; then export LD_LIBRARY_PATH=$prefix/lib; fi
linked hilbert4
./hilbert4
