#!/usr/bin/env bash
# Configures and builds into ./build (or $BUILD_DIR). Extra arguments go to cmake's configure step.
#   TARGETS="ble-rf-test ble-sim" scripts/build.sh   builds only those targets (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# A rebuild after a small change, or in a second checkout, reuses what was compiled before.
# Paths are hashed relative to the checkout, so any clone shares the cache.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
fi
cmake -S . -B "$BUILD_DIR" -G Ninja "${launcher[@]}" "$@" >/dev/null
targets=()
[ -n "${TARGETS:-}" ] && read -r -a targets <<<"$TARGETS"
cmake --build "$BUILD_DIR" -j "${JOBS:-2}" ${targets[@]:+--target "${targets[@]}"}
