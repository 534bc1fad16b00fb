#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs them.
#   replay       every generated seed and every kept regression input, once each
#   short        a fixed-seed campaign of about two and a half minutes: fuzz_jpeg 90 s, fuzz_name 30 s,
#                fuzz_exif 20 s, fuzz_region 20 s
#   long HOURS   fuzz_jpeg for HOURS (e.g. 1.5) on the persistent corpus build-fuzz/corpus/jpeg,
#                going on after a finding; prints executions, coverage and findings at the end.
#                In the background: nohup bash scripts/fuzz.sh long 8 >fuzz-long.log 2>&1 &
# Fails when a target crashes, leaks, hangs or trips a sanitizer. The input that did it is kept
# in build-fuzz/findings/<target>/: fix the fault, then add the input to fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
build=$top/build-fuzz
mode=${1:-}

usage() {
    # The comment block at the top of this file.
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2
    exit 2
}
case "$mode" in
    replay | short) ;;
    long) [[ "${2:-}" =~ ^[0-9]+([.][0-9]+)?$ ]] || usage ;;
    *) usage ;;
esac

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORIMBEL_FUZZ=ON -DSORIMBEL_SANITIZE=address,undefined \
    -DSORIMBEL_TESTS=OFF -DSORIMBEL_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_jpeg fuzz_name fuzz_exif fuzz_region fuzz_seeds

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0

seeds=$build/seeds
rm -rf "$seeds"
# The EXIF reader's seeds are TIFF blocks: one with a thumbnail in IFD1 (written by
# fuzz_seeds), orientation 6 little-endian, 8 big-endian behind another tag.
"$build/fuzz/fuzz_seeds" "$seeds/fuzz_jpeg" "$seeds/fuzz_name" "$seeds/fuzz_exif"
printf 'II*\0\10\0\0\0\1\0\22\1\3\0\1\0\0\0\6\0\0\0\0\0\0\0' >"$seeds/fuzz_exif/little_endian_6"
printf 'MM\0*\0\0\0\10\0\2\1\17\0\2\0\0\0\4\0\0\0\0\1\22\0\3\0\0\0\1\0\10\0\0\0\0\0\0' >"$seeds/fuzz_exif/big_endian_8"
# A part of a picture is decoded from the same files as a whole one.
cp -r "$seeds/fuzz_jpeg" "$seeds/fuzz_region"

common=(-timeout=10 -rss_limit_mb=2560 -print_final_stats=1)
declare -A max_len=([fuzz_jpeg]=65536 [fuzz_name]=4096 [fuzz_exif]=4096 [fuzz_region]=65536)
# The marker dictionary for pictures; comparison feedback finds the extension's letters.
declare -A guide=([fuzz_jpeg]=-dict=$top/fuzz/jpeg.dict [fuzz_name]=-use_value_profile=1 [fuzz_exif]=-use_value_profile=1
    [fuzz_region]=-dict=$top/fuzz/jpeg.dict)

# The folders of inputs a replay runs: the target's seeds and its kept regressions.
inputs() {
    echo "$seeds/$1"
    [ -d "fuzz/regressions/$1" ] && echo "$top/fuzz/regressions/$1"
    return 0
}
# A campaign starts from the seeds alone: a kept input that was slow (a picture at the decode
# limits) would breed slow mutants and starve the campaign.

found() {
    echo "FAIL: $1 found a fault; its input is in $build/findings/$1/" >&2
    echo "Fix it, then keep the input in fuzz/regressions/$1/." >&2
    exit 1
}

replay() {
    local target=$1 files
    mapfile -t files < <(inputs "$target" | xargs -I{} find {} -type f ! -name '*.md' | sort)
    echo "== $target: replaying ${#files[@]} inputs"
    mkdir -p "$build/findings/$target"
    "$build/fuzz/$target" "${common[@]}" -artifact_prefix="$build/findings/$target/" "${files[@]}" \
        >"$build/findings/$target.replay.log" 2>&1 || { tail -n 40 "$build/findings/$target.replay.log" >&2; found "$target"; }
}

campaign() {
    local target=$1 seconds=$2 corpus=$build/short/$1
    rm -rf "$corpus"
    mkdir -p "$corpus" "$build/findings/$target"
    echo "== $target: ${seconds} s campaign, seed 1"
    "$build/fuzz/$target" "${common[@]}" -seed=1 -max_total_time="$seconds" -max_len="${max_len[$target]}" \
        "${guide[$target]}" -artifact_prefix="$build/findings/$target/" "$corpus" "$seeds/$target" \
        >"$build/findings/$target.short.log" 2>&1 || { tail -n 40 "$build/findings/$target.short.log" >&2; found "$target"; }
    grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units' "$build/findings/$target.short.log" >&2 || true
}

long() {
    local seconds left start run=0 log
    seconds=$(awk -v h="$1" 'BEGIN { printf "%d", h * 3600 }')
    local dir=$build/long corpus=$build/corpus/jpeg findings=$build/findings/fuzz_jpeg
    mkdir -p "$dir" "$corpus" "$findings"
    # A copy, so that rebuilding the targets meanwhile leaves the running campaign alone.
    cp "$build/fuzz/fuzz_jpeg" "$dir/fuzz_jpeg"
    rm -f "$dir"/run-*.log
    start=$(date +%s)
    echo "== fuzz_jpeg: long campaign of $1 h from $(date), corpus $corpus"
    while left=$((start + seconds - $(date +%s))); [ "$left" -gt 10 ]; do
        run=$((run + 1))
        log=$dir/run-$run.log
        "$dir/fuzz_jpeg" "${common[@]}" -max_total_time="$left" -max_len=65536 "${guide[fuzz_jpeg]}" \
            -artifact_prefix="$findings/" "$corpus" "$seeds/fuzz_jpeg" 2>&1 | tee "$log" ||
            echo "== run $run ended with a finding; going on with the time left"
    done
    echo "== long campaign summary ($run runs, ended $(date))"
    echo "executions: $(cat "$dir"/run-*.log | awk '/stat::number_of_executed_units/ { n += $NF } END { print n + 0 }')"
    echo "last status: $(cat "$dir"/run-*.log | grep -E '^#[0-9]+' | tail -n 1)"
    echo "corpus: $(find "$corpus" -type f | wc -l) inputs"
    echo "findings:"
    find "$findings" -type f | sort
}

case "$mode" in
    replay) for t in fuzz_jpeg fuzz_name fuzz_exif fuzz_region; do replay "$t"; done ;;
    short) campaign fuzz_jpeg 90 && campaign fuzz_name 30 && campaign fuzz_exif 20 && campaign fuzz_region 20 ;;
    long) long "$2" ;;
esac; exit  # read with the case: an edit to this file during a long run cannot run more of it
