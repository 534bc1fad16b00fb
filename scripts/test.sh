#!/usr/bin/env bash
# Installs what the tests need, checks the formatting, builds, and runs every test: a normal
# build, then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# threaded ones under ThreadSanitizer. Fails on any failure or report.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

bash scripts/install-deps.sh
# Unformatted code fails here, before the long builds.
bash scripts/format.sh --check

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSORIMBEL_SANITIZE=address,undefined \
  -DSORIMBEL_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0
ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The threaded parts (the worker that decodes ahead, and the windows that use it, the presenter's
# view too, which shows its images) once more under ThreadSanitizer, with the show model's
# step lookup that the worker is given.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DSORIMBEL_SANITIZE=thread -DSORIMBEL_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target show_tests worker_tests prefetch_tests ui_tests present_ui_tests
export TSAN_OPTIONS=halt_on_error=1:suppressions=$top/tests/tsan.supp
# Run outside ctest, they get its dead session bus here, so that no show reaches the desktop.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$top/build-tsan/no-session-bus
for tests in build-tsan/tests/show/show_tests build-tsan/tests/picture/worker_tests \
             build-tsan/tests/prefetch/prefetch_tests build-tsan/tests/ui/ui_tests \
             build-tsan/tests/present/present_ui_tests; do
  QT_QPA_PLATFORM=offscreen "$tests"
done

# The reads held or slowed by the shim, whose workers are left to end on their own.
cmake --build build-tsan -j"$jobs" --target read_fault_tests read_fault_shim
QT_QPA_PLATFORM=offscreen LD_PRELOAD="$top/build-tsan/tests/robust/libread_fault_shim.so" \
  build-tsan/tests/robust/read_fault_tests

# The fuzz targets over every seed and kept regression input, then a short fixed-seed campaign.
bash scripts/fuzz.sh replay && bash scripts/fuzz.sh short
