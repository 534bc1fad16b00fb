#!/usr/bin/env bash
# The click on a real X server (Xvfb): the floor window, then the real program on folders of
# photo-like pictures, brought to a running show through its real folder dialog.
# Usage: bench_xclick.sh BUILD_DIR [TIMING_BUILD_DIR]
#   BUILD_DIR: a Release build with the benchmarks; TIMING_BUILD_DIR: the program built with
#   SORIMBEL_TIMING=ON, for where the time of a click goes
# SORIMBEL_XCLICK_ROWS picks rows by name (default: all of them). A row named with "4k" at the
# end is the same row on a 3840x2160 screen, the program full screen on it.
# The reveal rows (reveal_zoom, reveal_tiles, reveal_blocks, reveal_blur) choose their way in the
# program's menu; SORIMBEL_XCLICK_REVEALS says how many pictures each reveals (7). The row
# reveal_timing (reveal_timing4k), not run unless named, does the same with TIMING_BUILD_DIR's
# program, and prints where the clicks' time goes.
# SORIMBEL_XCLICK_OVERVIEW_RUNS: how many fresh programs the overview row starts (5), one pair
# of clicks each, since a program makes each thumbnail once.
# SORIMBEL_XCLICK_BEFORE=PROGRAM: each row runs for that program too, just before the build's
# own, and the two programs' figures are printed side by side with their ratio.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
reveal_ways="zoom tiles blocks blur"
rows=${SORIMBEL_XCLICK_ROWS:-warm held presenter countdown overview small timing cold reveal_zoom reveal_tiles \
reveal_blocks reveal_blur warm4k timing4k cold4k reveal_zoom4k reveal_tiles4k reveal_blocks4k reveal_blur4k}

# The 1700-wide rows and the 4K rows each have a server of their own: this script runs once
# for each that a chosen row needs, told which by SORIMBEL_XCLICK_SCREEN.
if [ -z "${SORIMBEL_XCLICK_SCREEN:-}" ]; then
  narrow= wide=
  for r in $rows; do
    if [[ $r == *4k ]]; then wide=1; else narrow=1; fi
  done
  status=0
  if [ -n "$narrow" ]; then SORIMBEL_XCLICK_SCREEN=1700x1000 bash "$0" "$@" || status=$?; fi
  if [ -n "$wide" ]; then SORIMBEL_XCLICK_SCREEN=3840x2160 bash "$0" "$@" || status=$?; fi
  exit "$status"
fi

source "$here/../../tests/e2e/e2e_lib.sh"
before_program=${SORIMBEL_XCLICK_BEFORE:+$(realpath "$SORIMBEL_XCLICK_BEFORE")}
if [ "$SORIMBEL_XCLICK_SCREEN" = 3840x2160 ]; then
  # A second screen of the same size holds the floor, which is as big as the program's area.
  e2e_under_xvfb "-screen 0 3840x2160x24 -screen 1 3840x2160x24" "$(realpath "$1")" ${2:+"$(realpath "$2")"}
  suffix=4k
  label="4K full screen, "
  export SORIMBEL_XCLICK_AREA=3840x2160
else
  e2e_under_xvfb "-screen 0 1700x1000x24" "$(realpath "$1")" ${2:+"$(realpath "$2")"}
  suffix=
  label=
fi
build=$1
timing_build=${2:-}
measure=$build/bench/xclick/bench_xclick
program=$build/src/app/sorimbel

# row NAME: the row NAME is chosen for this server.
row() { [[ " $rows " == *" $1$suffix "* ]]; }

make_folder() {  # make_folder NAME WIDTH HEIGHT PROGRESSIVE COUNT
  mkdir -p "$work/$1"
  "$measure" make "$work/$1" "$2" "$3" "$4" "$5"
}

# fill_screen: F5, then what a window manager does for a window that asks for full screen
# (none runs here, and the window keeps its size): moved and sized to the whole screen, so
# that the picture area is all of it.
fill_screen() {
  xdotool windowfocus --sync "$form1"
  xdotool key F5
  sleep 1
  xdotool windowmove --sync "$form1" 0 0 windowsize --sync "$form1" 3840 2160
  whole_screen() {
    eval "$(xdotool getwindowgeometry --shell "$form1")"
    [ "$X" = 0 ] && [ "$Y" = 0 ] && [ "$WIDTH" = 3840 ] && [ "$HEIGHT" = 2160 ]
  }
  wait_until "the main window on the whole screen" whole_screen
  # Painted to its far corner (the window's grey; the bare root is a black and white weave),
  # so that the larger backing store is there before the peak is reset.
  corner_painted() { (($(region_level "$form1" 20x20+3810+2130 mean | awk '{ print ($1 > 0.9) }'))); }
  wait_until "the whole main window painted" corner_painted
  sleep 0.5
  menu=0
  centre_x=1920
  centre_y=1080
}

# choose_way WAY: クイズ, 見せ方 and the way in the picture's menu, each key once its menu is open.
choose_way() {
  local untitled key
  case $1 in
    zoom) key=z ;;
    tiles) key=t ;;
    blocks) key=m ;;
    blur) key=b ;;
    *) fail "no such way to reveal: $1" ;;
  esac
  untitled=$(untitled_windows)
  xdotool key Menu
  wait_until "the picture's menu" more_untitled_than "$untitled"
  xdotool key q
  wait_until "the quiz menu" more_untitled_than $((untitled + 1))
  xdotool key v
  wait_until "the ways to reveal" more_untitled_than $((untitled + 2))
  xdotool key "$key"
  no_more_menus() { ! more_untitled_than "$untitled"; }
  wait_until "the menus to close" no_more_menus
  xdotool windowfocus --sync "$form1"
}

# run_show FOLDER MODE COUNT: a fresh program, the folder chosen, the show started, then measured.
# Memory is counted from the settings window with the folder chosen (and the main window full
# screen on the 4K screen): the peak is reset there, so that the folder dialog's own and the
# full-screen window's larger backing store do not count.
run_show() {
  start_program "${program_override:-$program}"
  choose_folder "$1"
  if [ -n "$suffix" ]; then fill_screen; fi
  echo 5 >"/proc/$pid/clear_refs"
  SORIMBEL_XCLICK_BASE_KIB=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  export SORIMBEL_XCLICK_BASE_KIB
  start_show
  if [ -n "$suffix" ]; then
    # The start card's black to the screen's corners: the area has the whole screen.
    shows "$form1" 1 1 $black && shows "$form1" 3838 2158 $black || fail "the picture area is not the whole screen"
  fi
  xdotool windowfocus --sync "$form1"
  if [ "$2" = overview ]; then
    # The presenter view, open beside the room's window (not over it) from the start card on.
    xdotool key p
    wait_until "the presenter view" visible_window 発表者ビュー
    SORIMBEL_XCLICK_VIEW=$(visible_window 発表者ビュー)
    export SORIMBEL_XCLICK_VIEW
    xdotool windowfocus --sync "$form1"
  fi
  if [ "$2" = reveal ]; then choose_way "$SORIMBEL_XCLICK_REVEAL"; fi
  "$measure" "$2" "$form1" "$pid" "$centre_x" "$centre_y" "$1" "$3"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

# show FOLDER MODE COUNT: run_show for the build's program; with SORIMBEL_XCLICK_BEFORE, for
# that program first, then both programs' medians side by side.
show() {
  if [ -z "$before_program" ]; then
    run_show "$@"
    return
  fi
  rm -f "$work/before.txt" "$work/after.txt"
  echo " before: $before_program"
  program_override=$before_program SORIMBEL_XCLICK_FIGURES=$work/before.txt run_show "$@"
  echo " after: $program"
  SORIMBEL_XCLICK_FIGURES=$work/after.txt run_show "$@"
  # Each line is "value name"; the names are the same in both files.
  awk 'NR == FNR { v = $1; $1 = ""; before[$0] = v; next }
       $0 != "" { v = $1; $1 = ""; if ($0 in before) printf "  %-62s %9.3f -> %9.3f  %6.3fx\n", substr($0, 2), before[$0], v, before[$0] != 0 ? v / before[$0] : 0 }' \
    "$work/before.txt" "$work/after.txt"
}

echo "making the pictures..."
reveal_row=
for way in $reveal_ways; do row "reveal_$way" && reveal_row=1; done
if row warm || row held || row presenter || row timing || row reveal_timing || [ -n "$reveal_row" ]; then make_folder big 6000 4000 0 ${SORIMBEL_XCLICK_COUNT:-12}; fi
if row countdown; then make_folder big16 6000 4000 0 16; fi
if row overview; then make_folder big60 6000 4000 0 60; fi
if row small; then make_folder small 1632 1224 0 12; fi
if row cold; then
  make_folder cold_big 6000 4000 0 12
  make_folder cold_progressive 6000 4000 1 12
fi

# The floor stays open beside the program, and is clicked before each of the program's warm
# clicks: right of the program's window, or on the 4K server the whole of the second screen.
if [ -n "$suffix" ]; then
  DISPLAY=${DISPLAY%.*}.1 "$build/bench/xclick/xclick_floor" 6000 4000 3840 2160 &
else
  "$build/bench/xclick/xclick_floor" 6000 4000 &
fi
floor_pid=$!
wait_until "the floor window" visible_window floor
floor=$(visible_window floor)
if [ -z "$suffix" ]; then xdotool windowmove --sync "$floor" 860 0; fi
export SORIMBEL_XCLICK_FLOOR="$floor $floor_pid"

if row warm; then
  echo "${label}24 MP baseline:"
  show "$work/big" warm 12
fi
if row held; then
  echo "${label}24 MP baseline, the button held 100 ms as a person holds it, timed from its release:"
  SORIMBEL_XCLICK_HOLD_MS=100 show "$work/big" warm 12
fi
if row presenter; then
  echo "${label}24 MP baseline, the presenter's view open for every other click:"
  show "$work/big" presenter 12
fi
if row countdown; then
  echo "${label}24 MP baseline, a countdown running (T) for every third click:"
  show "$work/big16" countdown 16
fi
if row overview; then
  # Not with SORIMBEL_XCLICK_BEFORE: the pairs of one program only.
  echo "${label}24 MP baseline, 60 pictures, a warm click and then one while the overview's thumbnails are made:"
  rm -f "$work/pairs.txt"
  for ((run = 0; run < ${SORIMBEL_XCLICK_OVERVIEW_RUNS:-5}; ++run)); do
    # Colours repeat after 25 pictures: a step to a picture with its predecessor's patch is not
    # seen, and that program's pair is lost.
    SORIMBEL_XCLICK_PAIRS=$work/pairs.txt run_show "$work/big60" overview 60 || echo "  this program's pair was lost"
  done
  sort -g -k3 "$work/pairs.txt" | awk '{ r[NR] = $3; a[NR] = $1; b[NR] = $2; busy += $4 && $5 }
    END { m = int((NR + 1) / 2); printf "  while thumbnails are made, over the warm click before it: %.3fx (%.3f-%.3f) over %d pairs, the slot busy through %d of them\n", r[m], r[1], r[NR], NR, busy }'
  median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  warm_ms=$(cut -d' ' -f1 "$work/pairs.txt" | median)
  busy_ms=$(cut -d' ' -f2 "$work/pairs.txt" | median)
  echo "  medians: warm click $warm_ms ms, while thumbnails are made $busy_ms ms"
fi
if row small; then
  echo "${label}2 MP baseline:"
  show "$work/small" warm 12
fi
# The timing build stands for this build's program only: no before for it.
if row timing && [ -n "$timing_build" ]; then
  echo "${label}24 MP baseline, the program with step timestamps:"
  # The program's standard error carries one line of timestamps per step.
  exec 3>&2 2>"$work/timing.log"
  program_override=$timing_build/src/app/sorimbel SORIMBEL_XCLICK_TIMING_LOG=$work/timing.log \
    run_show "$work/big" warm 12
  exec 2>&3
fi
for way in $reveal_ways; do
  if row "reveal_$way"; then
    echo "${label}24 MP baseline, revealed by $way, each stage's click over the warm click to its picture:"
    SORIMBEL_XCLICK_REVEAL=$way show "$work/big" reveal 12
  fi
done
# Not among the rows run by default: the timing build revealing by each of
# SORIMBEL_XCLICK_TIMING_WAYS (all four), for where a stage's click goes.
if row reveal_timing && [ -n "$timing_build" ]; then
  for way in ${SORIMBEL_XCLICK_TIMING_WAYS:-$reveal_ways}; do
    echo "${label}24 MP baseline, revealed by $way, the program with step timestamps:"
    exec 3>&2 2>"$work/timing.log"
    program_override=$timing_build/src/app/sorimbel SORIMBEL_XCLICK_TIMING_LOG=$work/timing.log \
      SORIMBEL_XCLICK_REVEAL=$way run_show "$work/big" reveal 12
    exec 2>&3
  done
fi
kill "$floor_pid"; wait "$floor_pid" 2>/dev/null || true
unset SORIMBEL_XCLICK_FLOOR
if row cold; then
  echo "${label}24 MP baseline, cold:"
  show "$work/cold_big" cold 6
  echo "${label}24 MP progressive, cold:"
  show "$work/cold_progressive" cold 6
fi
