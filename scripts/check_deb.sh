#!/usr/bin/env bash
# Builds the three Debian packages from a build tree and checks them as a lab
# would get them: control fields, what each depends on, file lists, the
# changelog's version, the manual pages, and lintian with no error or warning.
#   scripts/check_deb.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${BUILD_DIR:-build}}
out="$BUILD_DIR/package"
rm -rf "$out"
cpack_log=$(mktemp)
trap 'rm -f "$cpack_log"' EXIT
(cd "$BUILD_DIR" && cpack -G DEB -B "$PWD/package" >"$cpack_log" 2>&1) || { cat "$cpack_log"; exit 1; }
version=$(sed -n 's/^project(BleRfTest VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
id=io.github.blerftest.BleRfTest

failures=0
fail() { echo "check_deb: $*"; failures=$((failures + 1)); }

# package | dependencies it must have | dependencies it must not have | its files
# A runner on a scripting host and the simulator in a training room must not
# pull in the window's libraries.
while IFS='|' read -r package needed refused files; do
  deb="$out/${package}_${version}_${arch}.deb"
  [ -f "$deb" ] || { fail "no package $deb"; ls "$out"; continue; }
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = "$package" ] || fail "$package: Package is $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "$package: Version is $(field Version), not $version"
  [ "$(field Architecture)" = "$arch" ] || fail "$package: Architecture is $(field Architecture)"
  [ -n "$(field Maintainer)" ] || fail "$package: no Maintainer"
  depends=$(field Depends)
  for dependency in $needed; do
    grep -qw -- "$dependency" <<<"$depends" || fail "$package: Depends lacks $dependency: $depends"
  done
  for dependency in $refused; do
    if grep -qw -- "$dependency" <<<"$depends"; then fail "$package: depends on $dependency: $depends"; fi
  done

  listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
  for file in $files ./usr/share/doc/$package/copyright ./usr/share/doc/$package/changelog.gz; do
    grep -qx -- "$file" <<<"$listing" || fail "$package lacks $file"
  done
  if grep -E '/tests?/|bench|\.a$' <<<"$listing"; then fail "$package holds build or test files"; fi

  unpacked=$(mktemp -d)
  dpkg-deb -x "$deb" "$unpacked"
  doc="$unpacked/usr/share/doc/$package"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "$package: copyright is not machine-readable (DEP-5)"
  logged=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)
  [ "$logged" = "$version" ] || fail "$package: the changelog's newest entry is $logged, the package $version"
  for page in "$unpacked"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$package: $(basename "$page"): $warnings"
  done
  rm -rf "$unpacked"
  echo "$package: Depends: $depends"
done <<CASES
ble-rf-test|libqt6widgets6 libqt6gui6 libqt6serialport6 libqt6core6 libstdc++6 libc6 qt6-qpa-plugins libqt6svg6||./usr/bin/ble-rf-test ./usr/share/man/man1/ble-rf-test.1.gz ./usr/share/applications/$id.desktop ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/metainfo/$id.metainfo.xml
ble-rf-run|libqt6serialport6 libqt6core6 libstdc++6 libc6|libqt6gui6 libqt6widgets6 qt6-qpa-plugins|./usr/bin/ble-rf-run ./usr/share/man/man1/ble-rf-run.1.gz
ble-sim|libstdc++6 libc6|libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6|./usr/bin/ble-sim ./usr/share/man/man1/ble-sim.1.gz
CASES

# Two packages holding one file could not be installed together.
shared=$(for deb in "$out"/*.deb; do dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}'; done | sort | uniq -d)
[ -z "$shared" ] || fail "files in more than one package: $shared"

# lintian prints nothing for a clean package; errors and warnings fail the check.
# (Its note that it runs as root, as CI does, is no finding.)
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$out"/*.deb 2> >(grep -v 'running with root privileges' >&2) ||
    fail "lintian found errors or warnings"
else
  fail "lintian is not installed (scripts/setup.sh installs it)"
fi

[ "$failures" = 0 ] || exit 1
echo "ok: $(find "$out" -maxdepth 1 -name '*.deb' -printf '%f ')checked, lintian clean"
