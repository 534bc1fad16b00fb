#!/usr/bin/env bash
# Renders the program's icon at the sizes desktops look for, next to the SVG. The PNGs are
# kept in the tree so that building needs no SVG renderer; run this after changing the SVG
# (needs rsvg-convert from librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" sorimbel.svg -o "sorimbel-$size.png"
done
