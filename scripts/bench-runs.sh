#!/usr/bin/env bash
# Runs the benchmark RUNS times (default 3), keeps each run's JSON and text in
# OUT_DIR, and prints the min / median / max of every figure as a Markdown table.
# Extra arguments go to rf-bench (section names, --quick, --flood-mb N).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
RUNS=${RUNS:-3}
OUT_DIR=${OUT_DIR:-$(mktemp -d -t rf-bench.XXXXXX)}
mkdir -p "$OUT_DIR"
for i in $(seq 1 "$RUNS"); do
  echo "rf-bench run $i of $RUNS, load $(cut -d' ' -f1-3 /proc/loadavg), output in $OUT_DIR" >&2
  "$BUILD_DIR/bench/rf-bench" --json "$@" >"$OUT_DIR/run$i.json" 2>"$OUT_DIR/run$i.txt"
done
python3 bench/summarize.py "$OUT_DIR"/run*.json
