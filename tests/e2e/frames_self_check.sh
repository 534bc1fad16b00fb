#!/usr/bin/env bash
# The frame recorder loses no frame: a client fills its window with 300 colours one after
# another, each as soon as the server has drawn the one before, and the recorder holds each of
# them once, in order, at the room window's size and at full screen. The client waits after
# each frame until the recorder has shot it, as the program under test does through the
# preloaded pace; without that wait a client this fast draws over most frames before their
# shot, and the figure is printed to show why it is needed.
# Usage: frames_self_check.sh PATH_TO_SORIMBEL PATH_TO_FRAMES
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")" "$(realpath "$2")"
frames=$2
colours=300

# run SIZE PACE: one run of the painter at SIZE, paced by the recorder when PACE is "paced";
# the colours' check goes into `held`, its status into `status`.
run() {
  local dir=$work/frames-$1-$2 socket=$work/pace.sock painter_in painter_out window recorder painted
  mkdir -p "$dir"
  if [ "$2" = paced ]; then export FRAMES_PACE_SOCKET=$socket; else unset FRAMES_PACE_SOCKET; fi
  coproc painter { "$frames" paint "$colours" 0 "$1"; }
  painter_in=${painter[1]}
  painter_out=${painter[0]}
  read -r -t 10 window <&"$painter_out" || fail "the painter's window did not come"
  "$frames" record "$window" "$dir" "$socket" >"$dir.log" 2>&1 &
  recorder=$!
  wait_until "the recorder to start" grep -q recording "$dir.log"
  echo go >&"$painter_in"
  read -r -t 60 painted <&"$painter_out" || fail "the painter did not finish"
  kill -TERM "$recorder"
  wait "$recorder" || fail "the recorder failed: $(cat "$dir.log")"
  exec {painter_in}>&-
  wait "$painter_PID" || fail "the painter failed"
  status=0
  held=$("$frames" colours "$dir" "$colours") || status=$?
  echo "$1, $2: ${painted#painted }; $(tail -n 1 <<<"$held"); recorder: $(cat "$dir/summary")"
  rm -rf "$dir"
}

for size in 831x640 1600x1000; do
  run "$size" paced
  [ "$status" = 0 ] || fail "the recorder lost frames at $size: $held"
done
run 831x640 free
echo "PASS"
