#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop needs:
# the programs, the desktop entry (validated), the icon, the AppStream file.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"
id=io.github.blerftest.BleRfTest

expected=(
  bin/ble-rf-test
  bin/ble-sim
  share/applications/$id.desktop
  share/icons/hicolor/scalable/apps/$id.svg
  share/metainfo/$id.metainfo.xml
)
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || { echo "missing from the install: /usr/$file"; find "$stage" -type f; exit 1; }
done
for program in ble-rf-test ble-sim; do
  [ -x "$root/bin/$program" ] || { echo "/usr/bin/$program is not executable"; exit 1; }
done
# Nothing of the tests or the benchmark is installed.
extra=$(cd "$root" && find . -type f | sed 's|^\./||' | grep -v -x -F "$(printf '%s\n' "${expected[@]}")" || true)
[ -z "$extra" ] || { echo "unexpected files installed:"; echo "$extra"; exit 1; }

desktop-file-validate "$root/share/applications/$id.desktop"
grep -q "^Exec=ble-rf-test" "$root/share/applications/$id.desktop"
grep -q "^Icon=$id$" "$root/share/applications/$id.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$root/share/metainfo/$id.metainfo.xml"
fi
# The icon is an SVG a renderer reads.
grep -q "<svg" "$root/share/icons/hicolor/scalable/apps/$id.svg"
echo "ok: install holds ${#expected[@]} files, desktop entry and metainfo validate"
