#!/usr/bin/env bash
# A parent project that adds the source tree with add_subdirectory and links its C++ example
# program to velmora::velmora, on a machine where GoogleTest cannot be found.
#   subproject.sh build SOURCE_DIR: the library and the program build (Debug without debug
#     information, the parent's own choice of flags: the cheapest full build) and the program
#     runs; the wall time of the build is printed.
#   subproject.sh tests SOURCE_DIR: asking for the library's tests there fails to configure with
#     one error, which names GoogleTest and the command that installs it.
set -euo pipefail
mode=$1 source=$2
fail() { echo "FAILED: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
    "${configure[@]}" >"$work/configure.log" || { cat "$work/configure.log"; fail "configure"; }
    start=$SECONDS
    cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" ||
      { tail -50 "$work/build.log"; fail "build"; }
    echo "parent build: $((SECONDS - start)) s with -j $(nproc)"
    cd "$work/build" && ./hilbert4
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
