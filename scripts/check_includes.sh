#!/usr/bin/env bash
# Keeps the folders including one way only:
#   app/ -> link/ -> commands/ -> wire/
# The core (commands/, link/) and wire/ never include the Qt shell, Qt or the
# tools; wire/ includes nothing of ours; commands/ never includes link/; the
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
forbid commands "app/|link/|runner/|tools/|tests/|$qt" "commands/ includes only itself and wire/"
forbid link "app/|runner/|tools/|tests/|$qt" "link/ includes only itself, commands/ and wire/"
forbid wire "app/|link/|commands/|runner/|tools/|tests/|$qt" "wire/ includes nothing of ours"
forbid tools "app/|link/|commands/|wire/|runner/" "the simulated controller keeps its own tables"

exit $status
