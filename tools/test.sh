#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the Debian
# package's test (as root in CI or a container only), then the same tests
# built with AddressSanitizer and UndefinedBehaviorSanitizer, then a minute of
# each fuzz target. Ends with each stage's wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_seconds=()
report() {
  echo
  echo "test: wall time by stage"
  local i
  for i in "${!stage_names[@]}"; do
    printf 'test:   %-22s %4d s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
  done
  printf 'test:   %-22s %4d s\n' "total" "$SECONDS"
}
trap report EXIT
# stage NAME COMMAND...: runs the command and keeps its wall time.
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  stage_names+=("$name")
  stage_seconds+=($((SECONDS - start)))
}

stage "packages" tools/setup.sh --packages-only
# The normal build has the package's flags, so that the package test packs
# the tree the tests ran on rather than compiling the program a second time.
mapfile -t package_flags < <(tools/package-flags.sh)
# Both builds compile against precompiled Qt and GoogleTest headers, a
# quarter of a test unit's time. A file that lacks an include of its own
# still fails in a developer's build, where they are off by default.
# No stage runs the benchmarks, so the test command builds none; a
# developer's build, where they are on by default, still compiles them.
# Line tables are all that a test's backtrace or a sanitizer's report needs:
# full debug information is about a quarter of a unit's compile time, and the
# package strips it anyway (the code generated is the same).
stage "normal build" tools/setup.sh build "${package_flags[@]}" -DVANTOR_PRECOMPILED_HEADERS=ON \
  -DVANTOR_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
# Four tests at a time on two cores: most of a test's time is spent waiting
# for a window, a peer or a clock.
stage "normal tests" bash -c 'cd build && ctest --output-on-failure -j4 --timeout 300'
stage "package test" tools/package-test.sh build
# The sanitizer build is clang's: it compiles this code in two thirds of
# GCC's time under the sanitizers, and a second compiler finds what the
# first lets through.
stage "sanitizer build" tools/setup.sh build-asan -DVANTOR_SANITIZE=ON -DVANTOR_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVANTOR_PRECOMPILED_HEADERS=ON \
  -DCMAKE_CXX_COMPILER=clang++
stage "sanitizer tests" bash -c \
  'cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j4 --timeout 600'
stage "fuzzing" tools/fuzz.sh 60
