#!/usr/bin/env bash
# Prints the CMake argument that puts ccache in front of the compiler, or
# nothing where ccache is missing. The settings ride along in the build
# tree, so a later `cmake --build` caches the same way:
# - depend mode: ccache hashes the files the compiler's own dependency list
#   names instead of running the preprocessor first, which on a cold cache
#   costs a Qt unit about half a second before compiling begins;
# - a unit compiled against precompiled headers is cached only when ccache
#   may overlook the header's defines and build times.
#   tools/compiler-cache.sh
set -euo pipefail
command -v ccache >/dev/null || exit 0
echo "-DCMAKE_CXX_COMPILER_LAUNCHER=/usr/bin/env;CCACHE_DEPEND=1;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;ccache"
