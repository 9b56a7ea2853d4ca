#!/usr/bin/env bash
# Installs what is missing, builds what the run needs and starts the tool.
#   scripts/run.sh [OPTIONS]         the tool alone; OPTIONS go to the tool (--lang en, --port PATH)
#   scripts/run.sh --demo [SIM...]   the tool beside the simulated controller (no hardware
#                                    needed); its port is already in the port dialog's field:
#                                    press "打开串口", then OK. SIM options go to ble-sim.
#   scripts/run.sh --print-targets [--demo]
#                                    print the build targets that run would build, and stop
set -euo pipefail
cd "$(dirname "$0")/.."

# Only the programs started here are built: the tests, fuzz targets and the
# benchmark take most of a full build and a first run needs none of them.
targets_for() {
  if [ "${1:-}" = "--demo" ]; then
    echo "ble-rf-test ble-sim"
  else
    echo "ble-rf-test"
  fi
}

if [ "${1:-}" = "--print-targets" ]; then
  shift
  targets_for "$@"
  exit 0
fi

bash scripts/setup.sh
TARGETS="$(targets_for "$@")" bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}

if [ "${1:-}" = "--demo" ]; then
  shift
  coproc SIM { exec "$BUILD_DIR/tools/ble_sim/ble-sim" --carrier --packets 7 "$@"; }
  read -r port <&"${SIM[0]}"
  echo "Simulated controller listening on: $port"
  trap 'kill "$SIM_PID" 2>/dev/null || true' EXIT
  "$BUILD_DIR/app/ble-rf-test" --port "$port" ${RFTEST_LANG:+--lang "$RFTEST_LANG"}
else
  exec "$BUILD_DIR/app/ble-rf-test" "$@"
fi
