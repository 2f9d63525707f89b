#!/usr/bin/env bash
# Installs a build of qrxs into a fresh prefix, then builds the consumer program against the
# installed copy through pkg-config and through the CMake package (in its build tree and after
# its own install step) and runs each build without LD_LIBRARY_PATH.
# usage: install_test.sh BUILD_DIR WORK_DIR LIBDIR CMAKE C_COMPILER PKG_CONFIG
set -euo pipefail
build=$1 work=$2 libdir=$3 cmake=$4 cc=$5 pkgconfig=$6
here=$(cd "$(dirname "$0")" && pwd)
unset LD_LIBRARY_PATH DESTDIR PKG_CONFIG_LIBDIR
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix

# Runs a consumer and checks that it loaded both libraries from the prefix.
run() {
  local exe=$1 loaded
  echo "-- $exe"
  "$exe"
  loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$exe")
  for lib in libqrxs.so.1 libqrxcore.so.1; do
    if ! grep -q "$lib => $prefix/$libdir/$lib" <<<"$loaded"; then
      echo "$exe does not load $lib from $prefix/$libdir:"
      echo "$loaded"
      exit 1
    fi
  done
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

echo "== pkg-config"
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
flags=$("$pkgconfig" --cflags --libs qrxs)
echo "pkg-config --cflags --libs qrxs: $flags"
# shellcheck disable=SC2086  # the flags are meant to be split into words
"$cc" -std=c11 -Wall -Wextra -Werror "$here/consumer/consumer.c" -o "$work/pc_consumer" $flags
run "$work/pc_consumer"

echo "== CMake package"
"$cmake" -S "$here/consumer" -B "$work/cmake_build" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$work/app" >"$work/cmake_build.log"
"$cmake" --build "$work/cmake_build" >>"$work/cmake_build.log"
run "$work/cmake_build/consumer"
"$cmake" --install "$work/cmake_build" >>"$work/cmake_build.log"
run "$work/app/bin/consumer"
echo "installed copy ok"
