#!/usr/bin/env bash
# Builds the benchmarks in build-bench and runs each of them.
set -euo pipefail
cd "$(dirname "$0")/.."

benches=(
  scan/bench_scan
  decode/bench_decode
  click/bench_click
  soak/bench_soak
  overview/bench_overview
  reveal/bench_reveal
)

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSORIMBEL_TESTS=OFF -DSORIMBEL_BENCH=ON >/dev/null
targets=()
for b in "${benches[@]}"; do targets+=(--target "$(basename "$b")"); done
xserver=1
command -v Xvfb >/dev/null || xserver=
[ -n "$xserver" ] && targets+=(--target bench_xclick --target xclick_floor --target sorimbel)
cmake --build build-bench -j2 "${targets[@]}"
if [ -n "$xserver" ]; then
  # The same program with timestamps along each step, for the X-server click's breakdown.
  cmake -S . -B build-bench-timing -DCMAKE_BUILD_TYPE=Release -DSORIMBEL_TESTS=OFF -DSORIMBEL_BENCH=OFF \
    -DSORIMBEL_TIMING=ON >/dev/null
  cmake --build build-bench-timing -j2 --target sorimbel
fi
for b in "${benches[@]}"; do
  echo "== $b"
  "build-bench/bench/$b"
done
echo "== xclick/bench_xclick"
if [ -n "$xserver" ]; then
  # Every row, the 4K full-screen ones (on a server of their own) included.
  bash bench/xclick/bench_xclick.sh build-bench build-bench-timing
  echo "== xclick/countdown_cpu"
  bash bench/xclick/countdown_cpu.sh build-bench
else
  echo "Xvfb is not installed: the X-server click benchmark is skipped"
fi
