#!/usr/bin/env bash
# Installs what Sorimbel needs, builds it and starts it on the current display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --run-only
cmake -S . -B build-app -DCMAKE_BUILD_TYPE=Release -DSORIMBEL_TESTS=OFF -DSORIMBEL_BENCH=OFF >/dev/null
cmake --build build-app -j"$(nproc)" --target sorimbel

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Sorimbel is built (build-app/src/app/sorimbel), but there is no display to show it on:" >&2
  echo "run this from a desktop session (DISPLAY or WAYLAND_DISPLAY unset)." >&2
  exit 1
fi
exec build-app/src/app/sorimbel
