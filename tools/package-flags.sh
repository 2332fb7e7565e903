#!/usr/bin/env bash
# Prints, one to a line, the CMake arguments of a build tree that the Debian
# packages can be made from: Debian's compiler and linker flags
# (dpkg-buildflags, every hardening feature on) and the installed paths. The
# test command's normal build takes them too, so that the package test packs
# the tree the tests ran on instead of compiling the program again.
#   mapfile -t flags < <(tools/package-flags.sh)
set -euo pipefail

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
echo "-DCMAKE_BUILD_TYPE=RelWithDebInfo"
echo "-DCMAKE_INSTALL_PREFIX=/usr"
# CMake reads no CPPFLAGS: the preprocessor's flags (_FORTIFY_SOURCE) go with
# the compiler's. Given on the command line rather than through the
# environment, they reach a tree that was configured before.
echo "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS"
echo "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS"
echo "-DCMAKE_SHARED_LINKER_FLAGS=$LDFLAGS"
