#!/usr/bin/env bash
# Installs what is missing, builds and starts the tool.
#   scripts/run.sh          the tool alone
#   scripts/run.sh --demo   the tool beside the simulated controller (no hardware needed);
#                           the controller's port path is printed here, type it into the
#                           "COM port:" field of the port dialog.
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
  "$BUILD_DIR/app/ble-rf-test"
else
  exec "$BUILD_DIR/app/ble-rf-test"
fi
