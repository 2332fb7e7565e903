#!/usr/bin/env bash
# Builds the Debian packages vantor_<version>_<arch>.deb and
# vantor-server_<version>_<arch>.deb: a build tree of its own with Debian's
# compiler and linker flags (dpkg-buildflags, every hardening feature on),
# without tests or benchmarks, packed by CPack. Prints the server package's
# path, then the window's package's path as the last line.
#   tools/package.sh [BUILD_DIR]        (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build-deb}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# CMake reads no CPPFLAGS: the preprocessor's flags (_FORTIFY_SOURCE) go with
# the compiler's.
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"

tools/setup.sh "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=OFF >&2

rm -f "$build_dir"/vantor_*.deb "$build_dir"/vantor-server_*.deb
(cd "$build_dir" && cpack -G DEB >&2)
ls "$build_dir"/vantor-server_*.deb
ls "$build_dir"/vantor_*.deb
