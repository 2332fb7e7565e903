#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, then runs all of them side by
# side for SECONDS (default 60), each from its seed corpus in tests/fuzz/.
# Prints each target's run count; ends non-zero when a target finds anything
# (the input is kept in build-fuzz/findings/).
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=build-fuzz
targets=(fuzz_receiver fuzz_views fuzz_remote)

mapfile -t launcher < <(tools/compiler-cache.sh)
# Line tables are all that a finding's backtrace needs.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DVANTOR_FUZZ=ON -DVANTOR_SANITIZE=ON \
  -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j 2 --target "${targets[@]}"

mkdir -p "$build/findings"
# run TARGET: one target for SECONDS from its seeds; its status says whether
# it found anything.
run() {
  local target=$1
  local seeds=tests/fuzz/corpus_${target#fuzz_}
  # New inputs the run finds go here, so the seeds in the tree stay as they are.
  local corpus=$build/corpus_${target#fuzz_}
  mkdir -p "$corpus"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/tests/fuzz/$target" "$corpus" "$seeds" \
      -max_total_time="$seconds" -max_len=20000 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$target-" >"$build/$target.log" 2>&1
}

# The targets run side by side, each for the whole time: the wall time is
# that of one, and each gets its share of the machine's cores.
echo "fuzz: ${targets[*]} side by side for ${seconds}s"
pids=()
for target in "${targets[@]}"; do
  run "$target" &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=$build/$target.log
  if wait "${pids[$i]}"; then
    runs=$(grep -o '^stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    rate=$(grep -o '^stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $target: ${runs:-?} runs, ${rate:-?} per second, nothing found"
  else
    status=1
    echo "fuzz: $target FOUND A FAULT; input and log:" >&2
    ls "$build/findings/$target-"* >&2 2>/dev/null || true
    tail -n 60 "$log" >&2
  fi
done
exit $status
