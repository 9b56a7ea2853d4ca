#!/usr/bin/env bash
# How many boards one machine drives in parallel at full line rate: N simulated boards, each
# writing its own events at 115200-baud rate (11,520 bytes a second) besides its replies,
# one `ble-rf-run sweep` over all of them. Prints the runner's CPU and whether any step
# timed out or failed.
#
#   bash bench/runner_boards.sh [BOARDS=8] [CHANNELS=0-39] [DWELL=250ms]
#
# Needs a build (bash scripts/build.sh); BUILD_DIR picks another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BOARDS=${1:-8}
CHANNELS=${2:-0-39}
DWELL=${3:-250ms}
LINE_BYTES_PER_SECOND=11520

sim="$BUILD_DIR/tools/ble_sim/ble-sim"
runner="$BUILD_DIR/runner/ble-rf-run"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

ports=()
for ((i = 0; i < BOARDS; i++)); do
  "$sim" --stream-bps "$LINE_BYTES_PER_SECOND" --packets 1500 --lifetime-s 900 \
    >"$work/sim$i.out" 2>"$work/sim$i.err" &
  pids+=($!)
done
for ((i = 0; i < BOARDS; i++)); do
  for _ in $(seq 50); do [ -s "$work/sim$i.out" ] && break; sleep 0.1; done
  ports+=(--port "$(head -n1 "$work/sim$i.out")")
done

TIMEFORMAT='%U %S %R'
set +e
{ time "$runner" sweep -q "${ports[@]}" --channels "$CHANNELS" --dwell "$DWELL" \
    --expected 1500 --report "$work/report.json" >"$work/summary.txt" 2>"$work/runner.err"; } \
  2>"$work/time.txt"
code=$?
set -e
read -r user sys real <"$work/time.txt"
steps=$(grep -o '"command"' "$work/report.json" | wc -l)
noreply=$(grep -c '"outcome": "no-reply"' "$work/report.json" || true)
failed=$(grep -c '"outcome": "\(rejected\|bad-reply\|per-failed\)"' "$work/report.json" || true)
cpu=$(awk -v u="$user" -v s="$sys" -v r="$real" 'BEGIN { printf "%.1f", (u + s) / r * 100 }')
echo "boards: $BOARDS, each streaming $LINE_BYTES_PER_SECOND bytes/s; channels $CHANNELS, dwell $DWELL"
echo "runner: exit code $code, wall ${real} s, user ${user} s, system ${sys} s: ${cpu}% of one core"
echo "steps recorded: $((steps - 1)), channels with no reply: $noreply, other failures: $failed"
