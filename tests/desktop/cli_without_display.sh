#!/usr/bin/env bash
# --help and --version answer on a console: no display, no platform chosen.
#   cli_without_display.sh PROGRAM VERSION
set -euo pipefail
program=$1 version=$2
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

help=$("$program" --help)
for option in --help --version "--port <path>" "--lang <en|zh>"; do
  grep -qF -- "$option" <<<"$help" || { echo "--help does not list $option:"; echo "$help"; exit 1; }
done
[ "$("$program" --version)" = "ble-rf-test $version" ] || { echo "--version printed: $("$program" --version)"; exit 1; }
[ "$("$program" -v)" = "ble-rf-test $version" ] || { echo "-v printed: $("$program" -v)"; exit 1; }
echo "ok: --help and --version without a display"
