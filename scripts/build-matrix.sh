#!/usr/bin/env bash
# Builds and tests the library under every build configuration it promises the same results in,
# one after the other, and prints a line per configuration: how many tests ran and passed.
# Not part of the test command (it builds the whole project about ten times).
#
#   bash scripts/build-matrix.sh            every configuration
#   bash scripts/build-matrix.sh NAME ...   only those named (see the table below)
#   JOBS=N bash scripts/build-matrix.sh     with N parallel jobs instead of one per core
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh tests
jobs=${JOBS:-$(nproc)}
root=build/matrix
mkdir -p "$root"

# name | compiler | cmake options
configs=(
  "debug|g++|-DCMAKE_BUILD_TYPE=Debug"
  "release|g++|-DCMAKE_BUILD_TYPE=Release"
  "release-shared|g++|-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON"
  "relwithdebinfo|g++|-DCMAKE_BUILD_TYPE=RelWithDebInfo"
  "minsizerel|g++|-DCMAKE_BUILD_TYPE=MinSizeRel"
  "relwithdebinfo-lto|g++|-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON"
  "release-native|g++|-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-march=native"
  "clang-release|clang++|-DCMAKE_BUILD_TYPE=Release"
  "clang-relwithdebinfo|clang++|-DCMAKE_BUILD_TYPE=RelWithDebInfo"
)
# A host without AVX-512 still compiles the library for one, whose register demand differs.
if ! grep -qw avx512f /proc/cpuinfo; then
  configs+=("library-avx512|g++|-DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DCMAKE_CXX_FLAGS=-march=znver3 -mavx512f -mavx512vl -mavx512bw -mavx512dq")
fi

wanted=("$@")
selected() {
  [ ${#wanted[@]} -eq 0 ] && return 0
  local w
  for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done
  return 1
}

summary=()
status=0
for entry in "${configs[@]}"; do
  IFS='|' read -r name compiler options <<<"$entry"
  selected "$name" || continue
  dir=$root/$name
  log=$root/$name.log
  # The -march flags are one CMAKE_CXX_FLAGS value: split the options at the first blank of each
  # -D only.
  args=()
  while read -r word; do [ -n "$word" ] && args+=("$word"); done < <(
    sed 's/ -D/\n-D/g' <<<"$options")
  echo "== $name: $compiler ${args[*]}"
  started=$SECONDS
  if cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" "${args[@]}" >"$log" 2>&1 &&
     cmake --build "$dir" -j "$jobs" >>"$log" 2>&1; then
    if [ -f "$dir/CTestTestfile.cmake" ]; then
      ctest --test-dir "$dir" -j "$jobs" --output-on-failure >>"$log" 2>&1
      line=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)
      if [ -z "$line" ]; then line="no tests ran"; status=1; fi
      grep -qE '^100% tests passed' <<<"$line" || status=1
    else
      line="library built (no tests configured)"
    fi
  else
    line="BUILD FAILED (see $log)"
    status=1
  fi
  summary+=("$(printf '%-22s %-8s %4ds  %s' "$name" "$compiler" $((SECONDS - started)) "$line")")
  echo "${summary[-1]}"
done

# The options the library refuses: configuring with one fails with a message naming it.
if selected fast-math; then
  dir=$root/fast-math
  if cmake -S . -B "$dir" -DCMAKE_CXX_FLAGS=-ffast-math >"$root/fast-math.log" 2>&1; then
    line="CONFIGURED (should have been refused)"
    status=1
  elif grep -q "cannot be built with -ffast-math" "$root/fast-math.log"; then
    line="refused at configure time, as it should be"
  else
    line="configure failed for another reason (see $root/fast-math.log)"
    status=1
  fi
  rm -rf "$dir"
  summary+=("$(printf '%-22s %-8s %4ds  %s' fast-math g++ 0 "$line")")
  echo "${summary[-1]}"
fi

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $status
