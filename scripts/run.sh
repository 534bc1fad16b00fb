#!/usr/bin/env bash
# Installs what Sorimbel needs, builds it and starts it on the current display, as the user
# who runs it (only apt-get is run through sudo, and only when a package is missing).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -e build-app ] && [ ! -w build-app ]; then
  echo "build-app belongs to $(stat -c %U build-app), not to you (an earlier run with sudo?)." >&2
  echo "Remove it (sudo rm -rf build-app) and run this again as yourself." >&2
  exit 1
fi
bash scripts/install-deps.sh --run-only
cmake -S . -B build-app -DCMAKE_BUILD_TYPE=Release -DSORIMBEL_TESTS=OFF -DSORIMBEL_BENCH=OFF >/dev/null
cmake --build build-app -j"$(nproc)" --target sorimbel

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Sorimbel is built (build-app/src/app/sorimbel), but there is no display to show it on:" >&2
  echo "run this from a desktop session (DISPLAY or WAYLAND_DISPLAY unset)." >&2
  exit 1
fi
exec build-app/src/app/sorimbel
