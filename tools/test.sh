#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the Debian
# package's test (as root in CI or a container only), then the same tests
# built with AddressSanitizer and UndefinedBehaviorSanitizer, then a minute of
# each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh build
(cd build && ctest --output-on-failure -j2 --timeout 300)

tools/package-test.sh build-deb

tools/setup.sh build-asan -DVANTOR_SANITIZE=ON -DVANTOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j2 --timeout 600)

tools/fuzz.sh 60
