#!/usr/bin/env bash
# Installs the Debian packages Sorimbel needs to build, run and test.
# Quick when everything is already there: apt is only asked when a package is missing, and
# only apt runs with root's rights (directly as root, through sudo for anyone else).
# Usage: install-deps.sh [--run-only]
set -euo pipefail

# What building and running the program, and making its Debian package, need.
run_packages=(
  build-essential cmake pkg-config dpkg-dev file
  qt6-base-dev qt6-base-private-dev libgl-dev
  libwayland-dev wayland-protocols
  libjpeg62-turbo-dev
  fonts-noto-cjk
  qt6-translations-l10n
  qt6-wayland
)
# What the tests, the package and the fuzz targets need as well.
test_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev
  libwayland-dev wayland-protocols
  libjpeg62-turbo-dev libjpeg-turbo-progs
  fonts-noto-cjk
  qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth xdotool imagemagick x11-utils libx11-dev libxext-dev libxdamage-dev libxcb-shm0-dev libxtst-dev openbox
  qt6-wayland sway grim wtype jq
  gnome-shell gnome-session-bin gnome-settings-daemon libgl1-mesa-dri
  kwin-wayland plasma-wayland-protocols libglib2.0-bin
  dbus
  desktop-file-utils appstream lintian man-db groff-base
  dpkg-dev file
  locales
)

packages=("${test_packages[@]}")
[ "${1:-}" = "--run-only" ] && packages=("${run_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing the missing packages: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  echo "(sudo asks for your password to run apt-get)" >&2
  as_root=(sudo)
else
  echo "Installing packages needs root, and sudo is not installed. As root, run:" >&2
  echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
# apt-get itself is what sudo runs, so a sudoers rule that allows only apt-get is enough. As
# root nothing asks anything; through sudo the caller is at the terminal to answer.
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
