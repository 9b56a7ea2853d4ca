#!/usr/bin/env bash
# The desktop matches the running window to its launcher: on a real X server
# (Xvfb) the window's WM_CLASS class is the desktop entry's StartupWMClass, and
# it carries an icon (_NET_WM_ICON) for the task bar.
#   window_class_test.sh PROGRAM DESKTOP_ENTRY
set -euo pipefail
program=$1 entry=$2
work=$(mktemp -d)
xvfb_pid='' program_pid=''
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# A settings folder of its own, so no remembered port of the machine's user is opened.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
# The top-level window is the one with a title; Qt's helper windows have none.
window=
for _ in $(seq 300); do
  for candidate in $(xdotool search --pid "$program_pid" 2>/dev/null || true); do
    if xprop -id "$candidate" WM_NAME 2>/dev/null | grep -q '= "'; then window=$candidate; break 2; fi
  done
  sleep 0.1
done
[ -n "$window" ] || { echo "no window of $program appeared:"; cat "$work/program.log"; exit 1; }

failures=0
wanted_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wanted_class" ] || { echo "$entry has no StartupWMClass"; failures=$((failures + 1)); }
# WM_CLASS(STRING) = "instance", "class"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
[ "$class" = "$wanted_class" ] || { echo "WM_CLASS class is '$class', StartupWMClass '$wanted_class'"; failures=$((failures + 1)); }
# xprop draws each size of the icon it finds ("Icon (32 x 32):").
# The icon follows the window's first frame.
icon_sizes=
for _ in $(seq 50); do
  icon_sizes=$(xprop -id "$window" _NET_WM_ICON | grep -oE 'Icon \([0-9]+ x [0-9]+\)' | grep -oE '[0-9]+ x [0-9]+' | tr '\n' ',' || true)
  [ -n "$icon_sizes" ] && break
  sleep 0.1
done
[ -n "$icon_sizes" ] || { echo "the window has no icon: $(xprop -id "$window" _NET_WM_ICON | head -2)"; failures=$((failures + 1)); }

[ "$failures" = 0 ] && echo "ok: window class '$class' matches StartupWMClass, icon in sizes $icon_sizes"
exit "$failures"
