#!/usr/bin/env bash
# Builds the benchmarks in build-bench and runs each of them.
set -euo pipefail
cd "$(dirname "$0")/.."

benches=(
  scan/bench_scan
  decode/bench_decode
  click/bench_click
  soak/bench_soak
)

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSORIMBEL_TESTS=OFF -DSORIMBEL_BENCH=ON >/dev/null
targets=()
for b in "${benches[@]}"; do targets+=(--target "$(basename "$b")"); done
cmake --build build-bench -j2 "${targets[@]}"
for b in "${benches[@]}"; do
  echo "== $b"
  "build-bench/bench/$b"
done
