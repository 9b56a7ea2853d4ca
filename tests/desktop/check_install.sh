#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop needs:
# the programs, their manual pages (which man renders without a warning), the
# desktop entry (validated), the icon, the AppStream file, each package's
# copyright and changelog.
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
  bin/ble-rf-run
  share/applications/$id.desktop
  share/icons/hicolor/scalable/apps/$id.svg
  share/metainfo/$id.metainfo.xml
)
for program in ble-rf-test ble-sim ble-rf-run; do
  expected+=("share/man/man1/$program.1.gz" "share/doc/$program/copyright" "share/doc/$program/changelog.gz")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || { echo "missing from the install: /usr/$file"; find "$stage" -type f; exit 1; }
done
for program in ble-rf-test ble-sim ble-rf-run; do
  [ -x "$root/bin/$program" ] || { echo "/usr/bin/$program is not executable"; exit 1; }
done
# Nothing of the tests or the benchmark is installed.
extra=$(cd "$root" && find . -type f | sed 's|^\./||' | grep -v -x -F "$(printf '%s\n' "${expected[@]}")" || true)
[ -z "$extra" ] || { echo "unexpected files installed:"; echo "$extra"; exit 1; }

for program in ble-rf-test ble-sim ble-rf-run; do
  page="$root/share/man/man1/$program.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "man $program: $warnings"; exit 1; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" | grep -q "^NAME" || { echo "man $program renders no NAME"; exit 1; }
done

desktop-file-validate "$root/share/applications/$id.desktop"
grep -q "^Exec=ble-rf-test" "$root/share/applications/$id.desktop"
grep -q "^Icon=$id$" "$root/share/applications/$id.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$root/share/metainfo/$id.metainfo.xml"
fi
# The icon is an SVG a renderer reads.
grep -q "<svg" "$root/share/icons/hicolor/scalable/apps/$id.svg"
echo "ok: install holds ${#expected[@]} files, desktop entry and metainfo validate"
