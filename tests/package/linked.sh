#!/usr/bin/env bash
# Checks which library PROGRAM loads: against a shared object (KIND shared) it needs
# libvelmora.so.1 and the dynamic linker finds it in LIBDIR, in the environment it is run in;
# against an archive (KIND static) it needs no libvelmora at all.
#   linked.sh PROGRAM KIND LIBDIR
set -euo pipefail
program=$1 kind=$2 libdir=$3
fail() { echo "FAILED: $*"; exit 1; }
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(libvelmora.*\)\]$/\1/p')
loaded=$(ldd "$program" | awk '$1 ~ /^libvelmora/ { print $1, $3 }')
case "$kind" in
  shared)
    [ "$needed" = libvelmora.so.1 ] || fail "$program needs '$needed', not libvelmora.so.1"
    [ "$loaded" = "libvelmora.so.1 $libdir/libvelmora.so.1" ] ||
      fail "$program loads '$loaded', not $libdir/libvelmora.so.1"
    echo "$program loads $loaded"
    ;;
  static)
    [ -z "$needed$loaded" ] || fail "$program, linked to an archive, needs '$needed'"
    echo "$program needs no libvelmora"
    ;;
  *) fail "unknown kind $kind" ;;
esac
