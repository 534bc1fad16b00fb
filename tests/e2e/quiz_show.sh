#!/usr/bin/env bash
# Runs a whole quiz in the real program as a person would: pick a folder in the real dialog
# by typing its path, start the show, click through it, end the program from its menu.
# Usage: quiz_show.sh PATH_TO_SORIMBEL
set -euo pipefail

if [ -z "${SORIMBEL_E2E_INNER:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is not installed: skipped"
    exit 77
  fi
  export SORIMBEL_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$(realpath "$1")"
fi

program=$1
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  local shot=${TMPDIR:-/tmp}/sorimbel-e2e-failure.png
  import -window root "$shot" 2>/dev/null || true
  echo "FAIL: $*  (screen at $shot)" >&2
  exit 1
}

# wait_until DESCRIPTION COMMAND...: retries COMMAND until it succeeds, for at most 30 s.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + 30))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.1
  done
}

# visible_window NAME: the id of the one mapped window titled exactly NAME.
visible_window() {
  local ids
  ids=$(xdotool search --onlyvisible --name "^$1\$") || return 1
  [ "$(wc -w <<<"$ids")" -eq 1 ] || return 1
  echo "$ids"
}

# no_window NAME: no mapped window is titled exactly NAME.
no_window() {
  ! xdotool search --onlyvisible --name "^$1\$" >/dev/null
}

# untitled_windows: how many mapped windows have no title (a menu that is open is one).
untitled_windows() {
  xdotool search --onlyvisible --name '^$' 2>/dev/null | wc -l
}
more_untitled_than() { (($(untitled_windows) > $1)); }

# colour_at WINDOW X Y: "r,g,b" of that pixel of the window as it is on screen.
colour_at() {
  import -window "$1" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -crop "1x1+$2+$3" -depth 8 txt:- |
    sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# near "r,g,b" "r,g,b": the colours differ by at most 24 in each channel (JPEG is lossy).
near() {
  local a b i
  IFS=, read -ra a <<<"$1"
  IFS=, read -ra b <<<"$2"
  [ ${#a[@]} -eq 3 ] || return 1
  for i in 0 1 2; do
    (( ${a[i]} - ${b[i]} <= 24 && ${b[i]} - ${a[i]} <= 24 )) || return 1
  done
}

# shows WINDOW X Y COLOUR...: the pixel is near one of the colours now.
shows() {
  local c colour
  c=$(colour_at "$1" "$2" "$3") || return 1
  for colour in "${@:4}"; do
    near "$c" "$colour" && return 0
  done
  return 1
}

# region_max / region_min WINDOW GEOMETRY: brightest / darkest grey level (0..1) in the region.
region_level() {
  import -window "$1" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -crop "$2" +repage -colorspace gray -format "%[fx:$3]" info:
}
has_light_pixels() { (( $(region_level "$1" "$2" maxima | awk '{print ($1 > 0.9)}') )); }
has_dark_pixels() { (( $(region_level "$1" "$2" minima | awk '{print ($1 < 0.4)}') )); }

ended() { ! kill -0 "$pid" 2>/dev/null; }

click() {  # click WINDOW X Y
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

red=220,30,30
blue=30,30,220
black=0,0,0

# A fresh home: the program must keep nothing there.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM XDG_CONFIG_HOME

quiz=$work/quiz
mkdir -p "$quiz"
convert -size 640x480 "xc:rgb($red)" -quality 95 "$quiz/red.jpg"
convert -size 640x480 "xc:rgb($blue)" -quality 95 "$quiz/blue.JPG"
echo "not a picture" >"$quiz/notes.txt"
before=$(cd "$quiz" && find . -printf '%p %s %T@\n' | sort)

"$program" &
pid=$!

wait_until "the main window" visible_window Sorimbel
wait_until "the settings window" visible_window 設定
form1=$(visible_window Sorimbel)
form2=$(visible_window 設定)

# No window manager runs here, so both windows open at the top-left corner; put the settings
# window aside as a window manager would.
xdotool windowmove --sync "$form2" 900 0
eval "$(xdotool getwindowgeometry --shell "$form2")"
[ "$WIDTH" = 418 ] && [ "$HEIGHT" = 329 ] || fail "settings window is ${WIDTH}x$HEIGHT"
eval "$(xdotool getwindowgeometry --shell "$form1")"
[ "$WIDTH" = 831 ] || fail "main window is $WIDTH wide"
menu=$((HEIGHT - 612))  # the picture area is 831 x 612 below the menu bar
((menu > 0)) || fail "no room for the menu bar: main window is $HEIGHT high"
centre_x=415
centre_y=$((menu + 306))

# "フォルダ指定" opens the folder dialog; type the folder's path and press Enter.
click "$form2" 48 20
wait_until "the folder dialog" visible_window 検索フォルダ指定
dialog=$(visible_window 検索フォルダ指定)
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$quiz"
xdotool key Return
# A completion list may take the first Enter; a second one then accepts.
deadline=$((SECONDS + 3))
while visible_window 検索フォルダ指定 >/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
if visible_window 検索フォルダ指定 >/dev/null; then xdotool key Return; fi
wait_until "the folder dialog to close" no_window 検索フォルダ指定
wait_until "the names in the list" has_dark_pixels "$form2" 300x30+10+42

# "▼" hides the settings window and shows the start card.
click "$form2" 200 236
wait_until "the settings window to hide" no_window 設定
wait_until "the start card" shows "$form1" 10 $((menu + 10)) $black
has_light_pixels "$form1" 580x60+199+$((menu + 288)) || fail "no text on the start card"

# Each click shows the next picture: both, in some order.
click "$form1" $centre_x $centre_y
wait_until "the first picture" shows "$form1" $centre_x $centre_y $red $blue
if shows "$form1" $centre_x $centre_y $red; then second=$blue; else second=$red; fi
click "$form1" $centre_x $centre_y
wait_until "the second picture" shows "$form1" $centre_x $centre_y "$second"
# 640 x 480 is 4:3: it lands at 815 x 612, offset (8, 0).
shows "$form1" 12 $centre_y "$second" || fail "the picture does not reach its left edge"
shows "$form1" 3 $centre_y "$second" && fail "the picture is not fitted"

# The click after the last picture shows the end card and brings the settings window back.
click "$form1" $centre_x $centre_y
wait_until "the end card" shows "$form1" 10 $((menu + 10)) $black
has_light_pixels "$form1" 300x60+307+$((menu + 288)) || fail "no text on the end card"
wait_until "the settings window to return" visible_window 設定

# "終了(&X)" in "ファイル(&F)" ends the program, although the settings window is open.
untitled=$(untitled_windows)
click "$form1" 30 $((menu / 2))
wait_until "the menu" more_untitled_than "$untitled"
xdotool key x
wait_until "the program to end" ended
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"

after=$(cd "$quiz" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the quiz folder changed"
[ ! -e "$HOME/.config/QtProject.conf" ] || fail "the folder dialog kept its history"
echo "PASS"
