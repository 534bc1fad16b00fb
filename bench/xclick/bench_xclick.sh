#!/usr/bin/env bash
# The click on a real X server (Xvfb): the floor window, then the real program on folders of
# photo-like pictures, brought to a running show through its real folder dialog.
# Usage: bench_xclick.sh BUILD_DIR [TIMING_BUILD_DIR]
#   BUILD_DIR: a Release build with the benchmarks; TIMING_BUILD_DIR: the program built with
#   SORIMBEL_TIMING=ON, for where the time of a click goes
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../tests/e2e/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1700x1000x24" "$(realpath "$1")" ${2:+"$(realpath "$2")"}
build=$1
timing_build=${2:-}
measure=$build/bench/xclick/bench_xclick
program=$build/src/app/sorimbel

make_folder() {  # make_folder NAME WIDTH HEIGHT PROGRESSIVE COUNT
  mkdir -p "$work/$1"
  "$measure" make "$work/$1" "$2" "$3" "$4" "$5"
}

# run_show FOLDER MODE COUNT: a fresh program, the folder chosen, the show started, then measured.
# Memory is counted from the settings window with the folder chosen: the peak is reset there,
# so that the folder dialog's own does not count.
run_show() {
  start_program "${program_override:-$program}"
  choose_folder "$1"
  echo 5 >"/proc/$pid/clear_refs"
  SORIMBEL_XCLICK_BASE_KIB=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  export SORIMBEL_XCLICK_BASE_KIB
  start_show
  xdotool windowfocus --sync "$form1"
  "$measure" "$2" "$form1" "$pid" "$centre_x" "$centre_y" "$1" "$3"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

# SORIMBEL_XCLICK_ROWS picks rows by name (default: all of them).
rows=${SORIMBEL_XCLICK_ROWS:-warm held presenter small timing cold}
row() { [[ " $rows " == *" $1 "* ]]; }

echo "making the pictures..."
if row warm || row held || row presenter || row timing; then make_folder big 6000 4000 0 ${SORIMBEL_XCLICK_COUNT:-12}; fi
if row small; then make_folder small 1632 1224 0 12; fi
if row cold; then
  make_folder cold_big 6000 4000 0 12
  make_folder cold_progressive 6000 4000 1 12
fi

# The floor stays open beside the program, right of its window, and is clicked before each
# of the program's warm clicks.
"$build/bench/xclick/xclick_floor" 6000 4000 &
floor_pid=$!
wait_until "the floor window" visible_window floor
floor=$(visible_window floor)
xdotool windowmove --sync "$floor" 860 0
export SORIMBEL_XCLICK_FLOOR="$floor $floor_pid"

if row warm; then
  echo "24 MP baseline:"
  run_show "$work/big" warm 12
fi
if row held; then
  echo "24 MP baseline, the button held 100 ms as a person holds it, timed from its release:"
  SORIMBEL_XCLICK_HOLD_MS=100 run_show "$work/big" warm 12
fi
if row presenter; then
  echo "24 MP baseline, the presenter's view open for every other click:"
  run_show "$work/big" presenter 12
fi
if row small; then
  echo "2 MP baseline:"
  run_show "$work/small" warm 12
fi
if row timing && [ -n "$timing_build" ]; then
  echo "24 MP baseline, the program with step timestamps:"
  # The program's standard error carries one line of timestamps per step.
  exec 3>&2 2>"$work/timing.log"
  program_override=$timing_build/src/app/sorimbel SORIMBEL_XCLICK_TIMING_LOG=$work/timing.log \
    run_show "$work/big" warm 12
  exec 2>&3
fi
kill "$floor_pid"; wait "$floor_pid" 2>/dev/null || true
unset SORIMBEL_XCLICK_FLOOR
if row cold; then
  echo "24 MP baseline, cold:"
  run_show "$work/cold_big" cold 6
  echo "24 MP progressive, cold:"
  run_show "$work/cold_progressive" cold 6
fi
