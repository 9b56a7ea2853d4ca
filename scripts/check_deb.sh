#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks its control fields and
# file list, as CI does.
#   scripts/check_deb.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${BUILD_DIR:-build}}
out="$BUILD_DIR/package"
rm -rf "$out"
(cd "$BUILD_DIR" && cpack -G DEB -B "$PWD/package" >/dev/null)
deb=$(ls "$out"/ble-rf-test_*.deb)
echo "package: $deb"

info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
fail() { echo "check_deb: $*"; echo "$info"; exit 1; }
[ "$(field Package)" = ble-rf-test ] || fail "Package is $(field Package)"
version=$(sed -n 's/^project(BleRfTest VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
depends=$(field Depends)
# From dpkg-shlibdeps: the Qt libraries the programs link, the C++ runtime.
for dependency in libqt6widgets6 libqt6serialport6 libqt6gui6 libqt6core6 libstdc++6 libc6 qt6-qpa-plugins; do
  grep -q "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/ble-rf-test ./usr/bin/ble-sim \
            ./usr/share/applications/io.github.blerftest.BleRfTest.desktop \
            ./usr/share/icons/hicolor/scalable/apps/io.github.blerftest.BleRfTest.svg \
            ./usr/share/metainfo/io.github.blerftest.BleRfTest.metainfo.xml; do
  grep -qx -- "$file" <<<"$files" || fail "the package lacks $file"
done
if grep -E 'tests|bench|\.a$' <<<"$files"; then fail "the package holds build or test files"; fi
echo "ok: $(basename "$deb"): Depends: $depends"
