#!/usr/bin/env bash
# Renames the private and protected data members spelled snake_case_ to the camelCase_ that
# most of the code uses (decoded_is_largest_ -> decodedIsLargest_), declarations and every
# use, with clang-tidy 14's readability-identifier-naming over a compile database. Run it
# once, then bash scripts/format.sh, since longer or shorter names move line breaks.
#   rename-members.sh [BUILD_DIR]   (default build-rename; configured and built there, since
#                                    the moc output and the Wayland protocol headers must exist)
# Prints the members that still look snake_case_ afterwards (code outside the build: none
# expected). The fuzz targets are only in a compile database configured with SORIMBEL_FUZZ.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
build=${1:-build-rename}
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build" -j"$jobs"

config="{Checks: '-*,readability-identifier-naming', CheckOptions: [
    {key: readability-identifier-naming.PrivateMemberCase, value: camelBack},
    {key: readability-identifier-naming.PrivateMemberSuffix, value: '_'},
    {key: readability-identifier-naming.ProtectedMemberCase, value: camelBack},
    {key: readability-identifier-naming.ProtectedMemberSuffix, value: '_'}]}"
ours="^$top/(src|tests|bench|fuzz)/"
# GCC's options that clang does not know only warn; the fixes of every unit are merged, so a
# header seen by many units is edited once.
run-clang-tidy -quiet -p "$build" -j "$jobs" -config="$config" -header-filter="$ours" \
    -extra-arg=-Wno-unknown-warning-option -fix "$ours.*\.(c|cpp)$" >"$build/rename-members.log" 2>&1 ||
    { tail -n 30 "$build/rename-members.log" >&2; exit 1; }

left=$(grep -rnoE --include='*.h' --include='*.cpp' --include='*.c' \
    '\b[a-z][a-z0-9]*_[a-z0-9_]*[a-z0-9]_\b' src tests bench fuzz || true)
if [ -n "$left" ]; then
    echo "Still spelled snake_case_ (not renamed: outside the compile database, or not a member):" >&2
    echo "$left" >&2
fi
