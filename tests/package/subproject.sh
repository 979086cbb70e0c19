#!/usr/bin/env bash
# A parent project that adds the source tree with add_subdirectory and links its C++ example
# program to velmora::velmora, on a machine where GoogleTest cannot be found.
#   subproject.sh build SOURCE_DIR KIND DIR: in DIR (emptied first, and kept for the install
#     tests of that kind), the library of KIND (static or shared, the parent's BUILD_SHARED_LIBS)
#     and the program build (Debug without debug information, the parent's own choice of flags:
#     the cheapest full build), the program is linked to that kind and runs; the wall time of the
#     build is printed.
#   subproject.sh tests SOURCE_DIR: asking for the library's tests there fails to configure with
#     one error, which names GoogleTest and the command that installs it.
set -euo pipefail
mode=$1 source=$2
fail() { echo "FAILED: $*"; exit 1; }
if [ "$mode" = build ]; then
  kind=$3 work=$4
  case "$kind" in static) shared=OFF ;; shared) shared=ON ;; *) fail "unknown kind $kind" ;; esac
  rm -rf "$work" && mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
cat >"$work/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.21)
project(parent LANGUAGES CXX)
add_subdirectory("$source" velmora)
add_executable(hilbert4 "$source/examples/consumer/cpp/hilbert4.cpp")
target_link_libraries(hilbert4 PRIVATE velmora::velmora)
END
configure=(cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0
           -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

case "$mode" in
  build)
    "${configure[@]}" -DBUILD_SHARED_LIBS=$shared >"$work/configure.log" ||
      { cat "$work/configure.log"; fail "configure"; }
    start=$SECONDS
    cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" ||
      { tail -50 "$work/build.log"; fail "build"; }
    echo "parent build: $((SECONDS - start)) s with -j $(nproc)"
    cd "$work/build"
    bash "$source/tests/package/linked.sh" hilbert4 "$kind" "$work/build/velmora"
    ./hilbert4
    ;;
  tests)
    if output=$("${configure[@]}" -DVELMORA_TESTS=ON 2>&1); then
      fail "configured with the tests on and no GoogleTest"
    fi
    echo "$output"
    [ "$(grep -c 'CMake Error' <<<"$output")" -eq 1 ] || fail "not exactly one configure error"
    grep -q 'GoogleTest' <<<"$output" || fail "the error does not name GoogleTest"
    grep -q 'bash scripts/install-deps.sh tests' <<<"$output" ||
      fail "the error does not name the install command"
    ;;
  *) fail "unknown mode $mode" ;;
esac
