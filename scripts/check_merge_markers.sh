#!/usr/bin/env bash
# Fails when a merge left its conflict markers in a tracked file: a README
# once went to main with both sides of a conflict in it, and nothing noticed
# because a Markdown file compiles.
#   scripts/check_merge_markers.sh [ROOT]   ROOT defaults to the repository
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"
files=$(git ls-files 2>/dev/null || find . -type f -not -path './build*' -not -path './.git/*')
# A line of exactly seven '=' is a Markdown heading underline as well, so
# only the opening and closing markers count.
hits=$(printf '%s\n' "$files" | xargs -d '\n' grep -nE '^(<{7} |>{7} )' -- 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "conflict markers left by a merge:"
  echo "$hits"
  exit 1
fi
