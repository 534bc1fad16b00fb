# What the end-to-end tests share: a virtual X server, a fresh home, waiting, looking at the
# screen's pixels, and driving the real program's windows with xdotool.
# Source it from a test script; `e2e_under_xvfb "$@"` must come first.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# e2e_under_xvfb SCREENS ARGS...: re-runs the calling script under its own X server with
# SCREENS as Xvfb's screen options (e.g. "-screen 0 1600x1000x24"), once.
e2e_under_xvfb() {
  local screens=$1
  shift
  [ -n "${SORIMBEL_E2E_INNER:-}" ] && return 0
  if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
  fi
  export SORIMBEL_E2E_INNER=1
  # xdotool matches the windows' Japanese titles only in a UTF-8 locale, whatever the
  # caller's was.
  export LANG=C.UTF-8
  unset LC_ALL LC_CTYPE
  # The server takes a free display number itself and writes it out once it accepts
  # clients, so tests and benchmarks that start at the same moment never share one.
  local found log xvfb display= status=0 deadline=$((SECONDS + 30))
  found=$(mktemp)
  log=$(mktemp)
  # -noreset: a test that starts the program twice must find the server still there once
  # the first run has gone (a reset drops the next connection).
  # shellcheck disable=SC2086  # the screen options are separate words
  Xvfb -displayfd 3 -nolisten tcp -noreset $screens 3>"$found" 2>"$log" &
  xvfb=$!
  until display=$(head -n 1 "$found") && [ -n "$display" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || ((SECONDS >= deadline)); then
      cat "$log" >&2
      echo "FAIL: the X server did not start" >&2
      exit 1
    fi
    sleep 0.05
  done
  rm -f "$found" "$log"
  DISPLAY=:$display bash "$0" "$@" || status=$?
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  exit "$status"
}

work=$(mktemp -d)
pid=
e2e_cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap e2e_cleanup EXIT

fail() {
  local shot=${TMPDIR:-/tmp}/sorimbel-e2e-failure.png
  import -window root "$shot" 2>/dev/null || true
  echo "FAIL: $*  (screen at $shot)" >&2
  exit 1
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
  pixel_of "$work/shot.png" "$2" "$3"
}

# shows WINDOW X Y COLOUR...: the pixel is near one of the colours now.
shows() {
  local c
  c=$(colour_at "$1" "$2" "$3") || return 1
  near_any "$c" "${@:4}"
}

# region_max / region_min WINDOW GEOMETRY: brightest / darkest grey level (0..1) in the region.
region_level() {
  import -window "$1" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -crop "$2" +repage -colorspace gray -format "%[fx:$3]" info:
}
has_light_pixels() { (( $(region_level "$1" "$2" maxima | awk '{print ($1 > 0.9)}') )); }
has_dark_pixels() { (( $(region_level "$1" "$2" minima | awk '{print ($1 < 0.4)}') )); }

ended() { ! kill -0 "$pid" 2>/dev/null; }

# click WINDOW X Y: one click, at least half a second after the one before, so that two
# clicks in a row are never taken for a double-click (Qt's interval is 400 ms).
last_click_ms=0
click() {
  local now
  now=$(date +%s%3N)
  ((now - last_click_ms >= 500)) || sleep "0.$(printf '%03d' $((500 - (now - last_click_ms))))"
  xdotool mousemove --window "$1" "$2" "$3" click 1
  last_click_ms=$(date +%s%3N)
}

black=0,0,0
red=220,30,30
green=30,200,30
blue=30,30,220

# solid_jpeg FILE COLOUR [SIZE]: a picture of one colour ("r,g,b"), 640x480 unless SIZE.
solid_jpeg() {
  convert -size "${3:-640x480}" "xc:rgb($2)" -quality 95 "$1"
}

# A fresh home: the program must keep nothing there.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM XDG_CONFIG_HOME
# No session bus, as on a bare machine (and so that none is started for the program): the
# show must not care. Tests of the bus bring their own.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus

# start_program PROGRAM [ENV_ARGS...]: starts it (through `env ENV_ARGS...`, so a test can give
# the program a locale of its own) and waits for both windows. Sets form1 and form2 (window
# ids), menu (the menu bar's height), centre_x and centre_y (the picture area's centre in
# form1). Puts the settings window aside, as a window manager would: none runs here, so both
# windows open at the top-left corner.
start_program() {
  env "${@:2}" "$1" &
  pid=$!
  wait_until "the main window" visible_window Sorimbel
  wait_until "the settings window" visible_window 設定
  form1=$(visible_window Sorimbel)
  form2=$(visible_window 設定)
  xdotool windowmove --sync "$form2" 900 0
  eval "$(xdotool getwindowgeometry --shell "$form2")"
  [ "$WIDTH" = 418 ] && [ "$HEIGHT" = 329 ] || fail "settings window is ${WIDTH}x$HEIGHT"
  eval "$(xdotool getwindowgeometry --shell "$form1")"
  [ "$WIDTH" = 831 ] || fail "main window is $WIDTH wide"
  menu=$((HEIGHT - 612))  # the picture area is 831 x 612 below the menu bar
  ((menu > 0)) || fail "no room for the menu bar: main window is $HEIGHT high"
  centre_x=415
  centre_y=$((menu + 306))
}

# choose_folder PATH: "フォルダ指定" in the settings window, the path typed into the real
# folder dialog, Enter; waits until the names are listed.
choose_folder() {
  click "$form2" 48 20
  wait_until "the folder dialog" visible_window 検索フォルダ指定
  local dialog deadline
  dialog=$(visible_window 検索フォルダ指定)
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 20 "$1"
  xdotool key Return
  # A completion list may take the first Enter; a second one then accepts.
  deadline=$((SECONDS + 3))
  while visible_window 検索フォルダ指定 >/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
  if visible_window 検索フォルダ指定 >/dev/null; then xdotool key Return; fi
  wait_until "the folder dialog to close" no_window 検索フォルダ指定
  wait_until "the names in the list" has_dark_pixels "$form2" 300x30+10+42
}

# start_show: "▼"; waits for the settings window to hide and the start card.
start_show() {
  click "$form2" 200 236
  wait_until "the settings window to hide" no_window 設定
  wait_until "the start card" shows "$form1" 10 $((menu + 10)) $black
}

# exit_from_menu: "終了(&X)" in "ファイル(&F)"; waits for the program to end with status 0.
exit_from_menu() {
  local untitled status=0
  untitled=$(untitled_windows)
  click "$form1" 30 $((menu / 2))
  wait_until "the menu" more_untitled_than "$untitled"
  xdotool key x
  wait_until "the program to end" ended
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
