#!/usr/bin/env bash
# Builds the Debian packages vantor_<version>_<arch>.deb and
# vantor-server_<version>_<arch>.deb from a build tree with Debian's compiler
# and linker flags (tools/package-flags.sh), packed by CPack. A tree made here
# has neither tests nor benchmarks; an existing tree keeps its own (nothing of
# them is installed), so the test command's normal build, which has these
# flags already, is packed as it is. Prints the server package's path, then
# the window's package's path as the last line.
#   tools/package.sh [BUILD_DIR]        (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build-deb}

mapfile -t flags < <(tools/package-flags.sh)
[ ${#flags[@]} -gt 0 ] || { echo "package: no build flags" >&2; exit 1; }
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  flags+=(-DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=OFF)
fi
tools/setup.sh "$build_dir" "${flags[@]}" >&2

rm -f "$build_dir"/vantor_*.deb "$build_dir"/vantor-server_*.deb
(cd "$build_dir" && cpack -G DEB >&2)
ls "$build_dir"/vantor-server_*.deb
ls "$build_dir"/vantor_*.deb
