#!/usr/bin/env bash
# Runs the test command as on a fresh Debian 12 machine: a new debootstrap
# chroot in DIR holding only what a new machine has (the compiler, CMake,
# GoogleTest and the tools around them), a clone of this repository's HEAD,
# an empty compiler cache, CI=true. Prints the test command's output, whose
# end gives each stage's wall time. Needs root and debootstrap; the chroot
# shares this machine's network and loopback, so run nothing else that tests
# meanwhile. DIR is left behind for a look; remove it when done.
#   tools/fresh-machine-test.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# = 1 ] || { echo "usage: tools/fresh-machine-test.sh DIR" >&2; exit 2; }
root=$1
[ "$(id -u)" = 0 ] || { echo "fresh-machine-test: needs root" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "fresh-machine-test: needs debootstrap" >&2; exit 2; }
[ ! -e "$root" ] || { echo "fresh-machine-test: $root exists" >&2; exit 2; }

# What a new machine of ours comes with before the test command installs
# anything.
base=(g++ cmake make git python3 googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-format clang-tidy cppcheck clangd bear gdb valgrind heaptrack sudo ca-certificates procps)

mounts=(proc sys dev dev/pts dev/shm)
mounted=()
unmount() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "$root/${mounted[$i]}" || true
  done
}
trap unmount EXIT

debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >&2
for m in "${mounts[@]}"; do
  mount --bind "/$m" "$root/$m"
  mounted+=("$m")
done
cp /etc/resolv.conf "$root/etc/"
# The same package sources as this machine (updates and security included).
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
  rm -f "$root/etc/apt/sources.list"
fi
chroot "$root" bash -c "export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q --no-install-recommends ${base[*]}" >&2
git clone -q "$PWD" "$root/src/vantor"
chroot "$root" bash -c 'cd /src/vantor && CI=true HOME=/root bash .ci/run'
