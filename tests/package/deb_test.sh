#!/usr/bin/env bash
# Makes the Debian package from a build, checks what it holds and what it depends on, then
# unpacks it into a temporary folder (never onto this machine) and starts the unpacked
# program under its own X server: both windows, then 終了 from the menu. Debian's own checker,
# lintian, must find no error and no warning in it, and none of the hardening or stripping
# notes either.
# Usage: deb_test.sh BUILD_DIR APP_ID VERSION MAINTAINER
set -euo pipefail
source "$(dirname "$0")/../e2e/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")" "$2" "$3" "$4"
build=$1 id=$2 version=$3 maintainer=$4

for tool in cpack dpkg-deb dpkg-shlibdeps file lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/out/sorimbel_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work/out")"

# The program, its manual pages in English and Japanese, the desktop entry, the store metadata
# and the icon at every size, all under the one id, the copyright and the changelog, and
# nothing else.
icons=./usr/share/icons/hicolor
expected=(
  ./usr/bin/sorimbel
  "./usr/share/applications/$id.desktop"
  "./usr/share/metainfo/$id.metainfo.xml"
  "$icons/scalable/apps/$id.svg"
  ./usr/share/doc/sorimbel/copyright
  ./usr/share/doc/sorimbel/changelog.gz
  ./usr/share/man/man1/sorimbel.1.gz
  ./usr/share/man/ja/man1/sorimbel.1.gz
)
for size in 16 24 32 48 64 128 256; do expected+=("$icons/${size}x$size/apps/$id.png"); done
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
[ "$files" = "$want" ] || fail "the package holds:
$files
instead of:
$want"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = sorimbel ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
depends=$(field Depends)
for needed in libqt6widgets6 libjpeg62-turbo fonts-noto-cjk; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
# The program runs without these; apt still installs them by default.
[[ "$depends" != *qt6-translations-l10n* ]] || fail "Qt's Japanese texts are a Depends: $depends"
for wanted in qt6-translations-l10n qt6-wayland; do
  [[ "$(field Recommends)" == *"$wanted"* ]] || fail "Recommends lacks $wanted: $(field Recommends)"
done
# Whoever builds the package names the Maintainer when configuring the build.
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer $(field Maintainer), configured as $maintainer"

root=$work/root
dpkg-deb -x "$deb" "$root"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry names another icon"
grep -q "<id>$id</id>" "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo has another id"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo lacks release $version"
file "$root/usr/bin/sorimbel" | grep -q ', stripped' || fail "the program is not stripped"

# Each tag is fixed where it arises, so none is overridden; what lintian still says at the
# informational levels stays in the log for a reader.
lintian --pedantic --fail-on none --no-override "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian could not check the package"; }
bad=$(grep -E '^(E|W): |^I: [^ ]+ (hardening-|binary-has-unneeded-section)' "$work/lintian.log" || true)
[ -z "$bad" ] || fail "lintian:
$bad"
sed 's/^/lintian: /' "$work/lintian.log"

start_program "$root/usr/bin/sorimbel"
exit_from_menu
echo "PASS"
