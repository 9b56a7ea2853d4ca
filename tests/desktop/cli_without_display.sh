#!/usr/bin/env bash
# --help, --version and a usage error answer on a console: no display, no
# platform chosen.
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
# A mistyped option is a usage error with the usage text, not the toolkit's abort.
status=0
usage=$("$program" --prot /dev/ttyUSB0 2>&1 >/dev/null) || status=$?
[ "$status" = 2 ] || { echo "a usage error without a display exited $status: $usage"; exit 1; }
grep -qF -- "'prot'" <<<"$usage" || { echo "the usage error does not name the option: $usage"; exit 1; }
grep -qF -- "--port <path>" <<<"$usage" || { echo "the usage error shows no usage: $usage"; exit 1; }
# The toolkit's own options are the window application's to take, not a usage error.
status=0
"$program" -platform offscreen --prot /dev/ttyUSB0 2>/dev/null || status=$?
[ "$status" = 2 ] || { echo "-platform offscreen with a mistyped option exited $status"; exit 1; }
echo "ok: --help, --version and a usage error without a display"
