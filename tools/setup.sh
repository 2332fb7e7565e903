#!/usr/bin/env bash
# Installs the Debian packages Vantor needs (only when some are missing),
# then configures and builds one build tree: every target, or only those
# named with --target.
#   tools/setup.sh [BUILD_DIR] [--target NAME]... [extra cmake arguments...]
#   tools/setup.sh --packages-only
# Default build tree: build/. Examples:
#   tools/setup.sh build-asan -DVANTOR_SANITIZE=ON
#   tools/setup.sh build --target vantor --target vantor-sim
set -euo pipefail
cd "$(dirname "$0")/.."

packages_only=false
if [ "${1:-}" = --packages-only ]; then
  packages_only=true
  shift
fi
build_dir=${1:-build}
shift || true
targets=()
cmake_args=()
while [ $# -gt 0 ]; do
  if [ "$1" = --target ]; then
    [ $# -ge 2 ] || { echo "setup: --target needs a name" >&2; exit 2; }
    targets+=(--target "$2")
    shift 2
  else
    cmake_args+=("$1")
    shift
  fi
done

# xauth is only recommended by xvfb, but xvfb-run starts no server without it.
packages=(
  g++ cmake ninja-build pkg-config xvfb xauth xdotool weston qt6-wayland
  qt6-base-dev libgl-dev qt6-l10n-tools qt6-tools-dev groff-base man-db
  dpkg-dev file lintian
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-vlgothic
  googletest libgtest-dev libbenchmark-dev libfftw3-dev
  clang libclang-rt-14-dev
  libcli11-dev nlohmann-json3-dev locales zlib1g-dev libpng-dev
  python3-numpy python3-jsonschema ccache libhamlib-utils
  qt6-websockets-dev chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  # Read whole, then searched: under pipefail a grep -q that stops early can
  # end the writer with SIGPIPE.
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || status=""
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  # No recommends: they bring extra fonts that change what fontconfig matches.
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests print numbers under a locale that writes decimal commas.
locales=$(locale -a 2>/dev/null) || locales=""
if ! grep -qi '^de_DE\.utf-\?8$' <<<"$locales"; then
  echo "setup: generating the de_DE.UTF-8 locale"
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

$packages_only && exit 0

# Rebuilds of a tree, and trees that share sources and flags, take their
# objects from the compiler cache.
mapfile -t launcher < <(tools/compiler-cache.sh)
cmake -S . -B "$build_dir" -G Ninja "${launcher[@]}" "${cmake_args[@]}"
cmake --build "$build_dir" "${targets[@]}"
