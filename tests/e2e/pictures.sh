#!/usr/bin/env bash
# docs/make_pictures.sh keeps working: it makes the guides' five pictures, into a folder of
# its own here (never into docs/). What they show is not compared.
# Usage: pictures.sh PATH_TO_SORIMBEL
set -uo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$(dirname "$0")/../../docs/make_pictures.sh" "$1" "$out"
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: make_pictures.sh ended with $status" >&2; exit "$status"; }
for name in settings quiz presenter round reveal; do
  size=$(identify -format '%m %w %h' "$out/$name.png" 2>/dev/null)
  read -r format width height <<<"$size"
  [ "${format:-}" = PNG ] && ((width >= 200 && height >= 150)) ||
    { echo "FAIL: $name.png is not a picture of a window: ${size:-none}" >&2; exit 1; }
done
echo "PASS"
