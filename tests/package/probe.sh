#!/usr/bin/env bash
# Configures a project that asks for velmora VERSION with find_package, searching PREFIX alone
# ("none": an empty directory), and prints what CMake says; the caller matches it.
#   probe.sh PREFIX VERSION
set -uo pipefail
prefix=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ "$prefix" = none ] && prefix=$work/empty && mkdir "$prefix"
cat >"$work/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.21)
project(probe LANGUAGES NONE)
# Nowhere but CMAKE_PREFIX_PATH: a copy installed on this machine must not answer.
set(CMAKE_FIND_USE_PACKAGE_REGISTRY OFF)
set(CMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY OFF)
set(CMAKE_FIND_USE_CMAKE_SYSTEM_PATH OFF)
set(CMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH OFF)
find_package(velmora $version REQUIRED)
END
cmake -S "$work" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" 2>&1
