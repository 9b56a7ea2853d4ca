#!/usr/bin/env bash
# Keeps the folders including one way only:
#   app/ (the window)   runner/ (no window)   bench/
#        \                 /
#         sweep/ (the sweep engine and its reports, both programs share)
#              |
#         serial/ (the port adapter both programs share)
#              |
#         link/ -> commands/ -> wire/
# The core (commands/, link/) and wire/ never include the Qt shell, Qt or the
# tools; wire/ includes nothing of ours; commands/ never includes link/; the
# port adapter has no widgets and knows neither program; the window and the
# runner never include each other; the fuzz targets stay on the core; the
# simulated controller (tools/) never includes our code, so it cannot agree
# with us by construction. Prints every offending line and exits 1.
#   scripts/check_includes.sh [ROOT]   ROOT defaults to the repository
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
status=0

# forbid FOLDER PATTERN WHY: no #include line under FOLDER may match PATTERN.
forbid() {
  local folder=$1 pattern=$2 why=$3 hits
  [ -d "$root/$folder" ] || return 0
  hits=$(grep -rnE --include='*.h' --include='*.cpp' \
           "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$root/$folder" || true)
  if [ -n "$hits" ]; then
    echo "include direction: $why"
    echo "${hits//$root\//}"
    status=1
  fi
}

qt='Q[A-Za-z]*[>/.]|Qt[A-Za-z]*/'
forbid commands "app/|link/|runner/|sweep/|tools/|tests/|$qt" "commands/ includes only itself and wire/"
forbid link "app/|runner/|sweep/|tools/|tests/|$qt" "link/ includes only itself, commands/ and wire/"
forbid wire "app/|link/|commands/|runner/|sweep/|tools/|tests/|$qt" "wire/ includes nothing of ours"
forbid serial "app/|runner/|sweep/|bench/|tools/|tests/|QtWidgets/|QWidget|QApplication|QDialog" \
  "serial/ is the port adapter: no window, no runner, no widgets"
forbid sweep "app/|runner/|bench/|tools/|tests/|QtWidgets/|QWidget|QApplication|QDialog" \
  "sweep/ is shared by both programs: no window, no runner, no widgets"
forbid runner "app/|bench/|tools/|tests/|QtWidgets/|QWidget|QApplication|QDialog" \
  "runner/ has no window: it includes sweep/, serial/ and the core, never app/"
forbid app "runner/|bench/|tools/|tests/" "app/ includes sweep/, the port adapter and the core, never the runner"
forbid bench "runner/|tools/|tests/" "bench/ measures the window: app/, serial/ and the core"
forbid fuzz "app/|serial/|runner/|sweep/|bench/|tools/|$qt" "fuzz/ exercises the core without Qt"
forbid tools "app/|link/|commands/|wire/|runner/|sweep/|serial/|bench/" "the simulated controller keeps its own tables"

exit $status
