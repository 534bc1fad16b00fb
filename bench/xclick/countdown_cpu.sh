#!/usr/bin/env bash
# The processor time of a show that waits with a countdown running, on a real X server (Xvfb):
# the program's utime + stime from /proc/PID/stat over 60 s of a 70 s countdown on a 24 MP
# picture, as a share of one core, in six slices of 10 s (the noise), against the same 60 s
# of the same picture with no countdown.
# Usage: countdown_cpu.sh BUILD_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../tests/e2e/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1700x1000x24" "$(realpath "$1")"
build=$1
seconds=${SORIMBEL_COUNTDOWN_CPU_SECONDS:-60}

ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)

# share SECONDS: the program's share of one core over SECONDS, in slices of 10 s; prints
# "median (lowest-highest) whole".
share() {
  local slices=() t0 t last now
  t0=$(ticks)
  last=$t0
  for ((t = 0; t < $1; t += 10)); do
    sleep 10
    now=$(ticks)
    slices+=("$(awk -v d=$((now - last)) -v hz="$hz" 'BEGIN { printf "%.3f", 100 * d / hz / 10 }')")
    last=$now
  done
  printf '%s\n' "${slices[@]}" | sort -g | awk -v whole=$((last - t0)) -v hz="$hz" -v s="$1" \
    '{ v[NR] = $1 } END { printf "%.2f%% (%.2f-%.2f) of one core, %.2f%% over all %d s\n", v[int((NR + 1) / 2)], v[1], v[NR], 100 * whole / hz / s, s }'
}

mkdir -p "$work/pictures"
"$build/bench/xclick/bench_xclick" make "$work/pictures" 6000 4000 0 4
start_program "$build/src/app/sorimbel"
choose_folder "$work/pictures"
start_show
xdotool windowfocus --sync "$form1"
xdotool key Right
# The picture, and the decode ahead done.
sleep 3
echo "no countdown, ${seconds} s: $(share "$seconds")"
corner=120x70+700+$((menu + 5))
plain=$(region_level "$form1" "$corner" mean)
# 30 s and four times 10 s more: still running at the end of the minute.
xdotool key plus plus plus plus t
sleep 1
# The countdown's plate in the top right corner, over the picture.
counting() { [ "$(region_level "$form1" "$corner" mean)" != "$plain" ]; }
counting || fail "no countdown in the corner"
echo "countdown running, ${seconds} s: $(share "$seconds")"
counting || fail "the countdown has gone"
kill "$pid"
wait "$pid" 2>/dev/null || true
