#!/usr/bin/env bash
# Installs the build under test into PREFIX (emptied first) and checks what a program built
# against that prefix relies on: the library is the one just built, of its kind alone (an archive,
# or a shared object with its SONAME and the two links to it); every library header is there in
# its folder; the package files name no path of the source or build tree; the pkg-config link line
# names the C++ runtime where the kind needs it; and the headers' include lines resolve within the
# pkg-config file's include directories.
#   install.sh BUILD_DIR PREFIX LIBRARY SOURCE_DIR CXX
set -euo pipefail
build=$1 prefix=$2 library=$3 source=$4 cxx=$5
fail() { echo "FAILED: $*"; exit 1; }
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

lib=$prefix/lib
installed=$(cd "$lib" && LC_ALL=C ls -d libvelmora* | tr '\n' ' ')
runtime="-lstdc++ -lm"
case "$library" in
  *.a)
    [ "$installed" = "libvelmora.a " ] || fail "lib/ holds $installed, not the archive alone"
    cmp "$library" "$lib/libvelmora.a" || fail "lib/libvelmora.a is not the archive built"
    libraries="-lvelmora $runtime"
    ;;
  *.so.*)
    object=$(basename "$library")
    [ "$installed" = "libvelmora.so libvelmora.so.1 $object " ] ||
      fail "lib/ holds $installed, not $object and its two links"
    cmp "$library" "$lib/$object" || fail "lib/$object is not the shared object built"
    [ "$(readlink "$lib/libvelmora.so.1")" = "$object" ] ||
      fail "libvelmora.so.1 is no link to $object"
    [ "$(readlink "$lib/libvelmora.so")" = libvelmora.so.1 ] ||
      fail "libvelmora.so is no link to libvelmora.so.1"
    soname=$(readelf -d "$lib/$object" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
    [ "$soname" = libvelmora.so.1 ] || fail "the SONAME is '$soname'"
    libraries="-lvelmora"
    ;;
  *) fail "$library is neither an archive nor a shared object" ;;
esac
# A shared object brings the C++ runtime along; a static link (and an archive is all there is to
# link in a static prefix) names it.
for mode in "" --static; do
  expected=$libraries
  [ "$mode" = --static ] && expected="-lvelmora $runtime"
  pc_libraries=$(PKG_CONFIG_PATH="$lib/pkgconfig" pkg-config $mode --libs-only-l velmora)
  [ "$(echo $pc_libraries)" = "$expected" ] ||
    fail "pkg-config $mode --libs-only-l gives '$pc_libraries', not '$expected'"
done
for file in include/velmora.h lib/pkgconfig/velmora.pc lib/cmake/velmora/velmora-config.cmake \
            lib/cmake/velmora/velmora-config-version.cmake lib/cmake/velmora/velmora-targets.cmake; do
  [ -f "$prefix/$file" ] || fail "$file not installed"
done
folders=(runtime interface mpcore numbers elements containers decomp)
diff <(cd "$source" && find "${folders[@]}" -name '*.h' | sort) \
     <(cd "$prefix/include/velmora" && find . -type f | sed 's|^\./||' | sort) ||
  fail "include/velmora/ does not hold exactly the library's headers"
if grep -rlF -e "$source" -e "$build" "$prefix/lib/cmake" "$prefix/lib/pkgconfig"; then
  fail "the package files above name the source or build tree"
fi

# The pkg-config file's compile options are the exported target's.
target_options=$(sed -n 's/^ *INTERFACE_COMPILE_OPTIONS "\\$<\\$<COMPILE_LANGUAGE:CXX>:\(.*\)>"$/\1/p' \
  "$prefix/lib/cmake/velmora/velmora-targets.cmake" | tr ';' ' ')
pc_options=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags-only-other velmora)
[ "$target_options" = "$(echo $pc_options)" ] ||
  fail "compile options: target '$target_options', pkg-config '$pc_options'"

# Every include line of every header resolves to a file of the prefix (or of the system).
cflags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags velmora)
includes=$(cd "$prefix/include/velmora" && find . -name '*.h' | sed 's|^\./\(.*\)|#include "\1"|')
# From /, so that no include line finds its file relative to the current directory.
deps=$(cd / && "$cxx" -std=c++20 -MM -MT all $cflags -x c++ - <<<"$includes") ||
  fail "an installed header's include fails"
outside=$(tr -s ' \\\n' '\n' <<<"$deps" | grep -v -e '^all:$' -e '^-$' -e '^$' |
  grep -v "^$prefix/" || true)
[ -z "$outside" ] || fail "installed headers include files outside $prefix: $outside"
echo "installed into $prefix"
