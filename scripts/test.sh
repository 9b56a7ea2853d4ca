#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (no display needed).
#   RFTEST_SANITIZE=1 scripts/test.sh   the same under AddressSanitizer and UBSan, in ./build-asan
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
if [ "${RFTEST_SANITIZE:-0}" = "1" ]; then
  export BUILD_DIR=${BUILD_DIR:-build-asan}
  bash scripts/build.sh -DRFTEST_SANITIZE=ON -DRFTEST_BUILD_BENCH=OFF
else
  export BUILD_DIR=${BUILD_DIR:-build}
  bash scripts/build.sh
fi
ctest --test-dir "$BUILD_DIR" --output-on-failure -j 2 --timeout 300
if [ "${RFTEST_SANITIZE:-0}" != "1" ]; then
  bash scripts/check_deb.sh "$BUILD_DIR"
fi
if [ -x scripts/fuzz.sh ] && [ "${RFTEST_SKIP_FUZZ:-0}" != "1" ]; then
  FUZZ_SECONDS=${FUZZ_SECONDS:-15} bash scripts/fuzz.sh
fi
