#!/usr/bin/env bash
# Installs what is missing, builds and starts the tool.
#   scripts/run.sh [OPTIONS]         the tool alone; OPTIONS go to the tool (--lang en, --port PATH)
#   scripts/run.sh --demo [SIM...]   the tool beside the simulated controller (no hardware
#                                    needed); its port is already in the port dialog's field:
#                                    press "打开串口", then OK. SIM options go to ble-sim.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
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
