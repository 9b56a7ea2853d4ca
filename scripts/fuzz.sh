#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time. FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DRFTEST_BUILD_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "${JOBS:-2}" --target option_value_fuzz total_fuzz receive_fuzz h4_stream_fuzz
for target in option_value_fuzz total_fuzz receive_fuzz h4_stream_fuzz; do
  corpus="$BUILD_DIR/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${FUZZ_SECONDS}s"
  "$BUILD_DIR/fuzz/$target" -max_total_time="$FUZZ_SECONDS" -max_len=4096 -print_final_stats=1 \
    "$corpus" 2>"$BUILD_DIR/$target.log" || { tail -40 "$BUILD_DIR/$target.log"; exit 1; }
  grep -E 'stat::number_of_executed_units|Done' "$BUILD_DIR/$target.log" | tail -2
done
