#!/usr/bin/env bash
# Makes the Debian package from a build, checks what it holds and what it depends on, then
# unpacks it into a temporary folder (never onto this machine) and starts the unpacked
# program under its own X server: both windows, then 終了 from the menu.
# Usage: deb_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
source "$(dirname "$0")/../e2e/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")" "$2" "$3"
build=$1 id=$2 version=$3

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/out/sorimbel_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work/out")"

# The program, the desktop entry, the store metadata and the icon at every size, all under
# the one id, the licence, and nothing else.
icons=./usr/share/icons/hicolor
expected=(
  ./usr/bin/sorimbel
  "./usr/share/applications/$id.desktop"
  "./usr/share/metainfo/$id.metainfo.xml"
  "$icons/scalable/apps/$id.svg"
  ./usr/share/doc/sorimbel/copyright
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
for needed in libqt6widgets6 libjpeg62-turbo fonts-noto-cjk qt6-translations-l10n; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
[[ "$(field Recommends)" == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland"

root=$work/root
dpkg-deb -x "$deb" "$root"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry names another icon"
grep -q "<id>$id</id>" "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo has another id"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo lacks release $version"
file "$root/usr/bin/sorimbel" | grep -q ', stripped' || fail "the program is not stripped"

start_program "$root/usr/bin/sorimbel"
exit_from_menu
echo "PASS"
