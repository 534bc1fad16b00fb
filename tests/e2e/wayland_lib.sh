# What the Wayland end-to-end tests share: a real compositor (sway, headless), its window
# tree, screenshots per output, and keys typed through a virtual keyboard. The headless seat
# has no pointer, so the program is driven by the keyboard as a user without a mouse would.
# Source it from a test script; `e2e_under_sway` must come first.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# e2e_under_sway OUTPUTS ARGS...: re-runs the calling script under its own sway with OUTPUTS
# headless outputs ("WIDTHxHEIGHT,WIDTHxHEIGHT,..."), once. With "nested:N", a second sway runs
# inside the first with N outputs of its own, which can be unplugged (`unplug_output`) and
# plugged in (`plug_output`) as a projector's cable would: sway 1.7 cannot disable a
# headless output.
e2e_under_sway() {
  local outputs=$1
  shift
  [ -n "${SORIMBEL_E2E_INNER:-}" ] && return 0
  local tool
  for tool in sway grim wtype swaymsg jq setpriv; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: skipped"
      exit 77
    fi
  done
  export SORIMBEL_E2E_INNER=1
  export LANG=C.UTF-8
  unset LC_ALL LC_CTYPE DISPLAY WAYLAND_DISPLAY SWAYSOCK
  local base status=0
  base=$(mktemp -d)
  chmod 755 "$base"
  local outer_outputs=${outputs}
  local nested=
  if [[ $outputs == nested:* ]]; then
    nested=${outputs#nested:}
    outer_outputs=3900x900
  fi
  sway_start "$base/outer" headless "$outer_outputs" "" || { rm -rf "$base"; exit 1; }
  local outer_socket=$sway_socket outer_ipc=$sway_ipc outer_pid=$sway_pid
  export SORIMBEL_OUTER_IPC=$outer_ipc
  if [ -n "$nested" ]; then
    sway_start "$base/inner" wayland "$nested" "$outer_socket" || status=1
  fi
  if [ "$status" -eq 0 ]; then
    WAYLAND_DISPLAY=$sway_socket SWAYSOCK=$sway_ipc bash "$0" "$@" || status=$?
  fi
  [ -n "$nested" ] && sway_stop "$sway_pid"
  sway_stop "$outer_pid"
  rm -rf "$base"
  exit "$status"
}

# sway_start DIR BACKEND OUTPUTS PARENT_SOCKET: starts sway in DIR as an unprivileged user
# (sway refuses root); sets sway_socket, sway_ipc and sway_pid.
sway_start() {
  local dir=$1 backend=$2 outputs=$3 parent=$4
  mkdir -p "$dir/run"
  local config=$dir/config i=1 size
  {
    echo 'for_window [app_id=".*"] floating enable'
    echo 'default_border none'
    echo 'default_floating_border none'
    if [ "$backend" = headless ]; then
      local x=0
      IFS=, read -ra sizes <<<"$outputs"
      for size in "${sizes[@]}"; do
        echo "output HEADLESS-$i resolution $size position $x 0"
        x=$((x + ${size%x*}))
        i=$((i + 1))
      done
    else
      # The nested outputs are windows of the outer sway, side by side.
      for ((i = 1; i <= outputs; i++)); do echo "output WL-$i resolution 1280x800"; done
    fi
  } >"$config"
  local count
  if [ "$backend" = headless ]; then count=$((i - 1)); else count=$outputs; fi
  local -a as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$dir"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  chmod 700 "$dir/run"
  local -a env=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir/run"
    WLR_BACKENDS="$backend" WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1)
  if [ "$backend" = headless ]; then
    env+=(WLR_HEADLESS_OUTPUTS="$count")
  else
    env+=(WLR_WL_OUTPUTS="$count" WAYLAND_DISPLAY="$parent")
  fi
  "${as_user[@]}" "${env[@]}" sway -c "$config" >"$dir/sway.log" 2>&1 &
  sway_pid=$!
  local deadline=$((SECONDS + 30))
  sway_socket=
  sway_ipc=
  until [ -S "$dir/run/wayland-1" ] && sway_ipc=$(ls "$dir"/run/sway-ipc.*.sock 2>/dev/null | head -n 1) &&
    [ -n "$sway_ipc" ] && SWAYSOCK=$sway_ipc swaymsg -t get_outputs >/dev/null 2>&1; do
    if ! kill -0 "$sway_pid" 2>/dev/null || ((SECONDS >= deadline)); then
      cat "$dir/sway.log" >&2
      echo "FAIL: sway did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  sway_socket=$dir/run/wayland-1
  # The outer sway shows the nested outputs side by side, so every one of them is drawn.
  if [ "$backend" = wayland ]; then
    for ((i = 2; i <= count; i++)); do
      SWAYSOCK=$SORIMBEL_OUTER_IPC swaymsg "[title=\"WL-$i\$\"] move position $(((i - 1) * 1300)) 0" >/dev/null
    done
  fi
}

sway_stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

work=$(mktemp -d)
pid=
keyboard=
frames_pid=
e2e_cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  if [ -n "$frames_pid" ]; then kill "$frames_pid" 2>/dev/null || true; fi
  if [ -n "$keyboard" ]; then kill "$keyboard" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap e2e_cleanup EXIT

fail() {
  local shot=${TMPDIR:-/tmp}/sorimbel-e2e-failure
  local name
  for name in $(outputs); do grim -o "$name" "$shot-$name.png" 2>/dev/null || true; done
  swaymsg -t get_tree >"$shot-tree.json" 2>/dev/null || true
  cp "$work/program.log" "$shot-program.log" 2>/dev/null || true
  echo "FAIL: $*  (outputs and window tree at $shot-*)" >&2
  exit 1
}

# The window tree, flattened: one JSON object per window with its title, output, rectangle,
# focus, full screen and stacking place (later is higher).
windows_json() {
  swaymsg -t get_tree | jq -c '
    [recurse(.nodes[]?, .floating_nodes[]?) | select(.type == "output") as $o
     | $o | [recurse(.nodes[]?, .floating_nodes[]?)] | to_entries[]
     | .value | select((.type == "con" or .type == "floating_con") and .name != null and .pid != null)
     | {name, output: $o.name, x: .rect.x, y: .rect.y, w: .rect.width, h: .rect.height,
        focused, fullscreen: (.fullscreen_mode != 0), visible, inhibit: .inhibit_idle}]'
}
# window FIELD TITLE: FIELD of the one window titled TITLE; fails when there is none.
window() {
  local value
  value=$(windows_json | jq -r --arg t "$2" '[.[] | select(.name == $t)] | if length == 1 then .[0].'"$1"' else error("none") end' 2>/dev/null) || return 1
  echo "$value"
}
has_window() { window name "$1" >/dev/null; }
no_window() { ! has_window "$1"; }
window_on() { [ "$(window output "$1")" = "$2" ]; }
focused_window() { windows_json | jq -r '.[] | select(.focused) | .name'; }
# focus TITLE: gives the window the keyboard, as a click on it would.
focus() { swaymsg "[title=\"^$1\$\"] focus" >/dev/null; }
is_focused() { [ "$(focused_window)" = "$1" ]; }
not_fullscreen() { [ "$(window fullscreen "$1")" = false ]; }
inhibits_idle() { [ "$(window inhibit "$1")" = true ]; }
allows_idle() { [ "$(window inhibit "$1")" = false ]; }
is_fullscreen_on() { [ "$(window fullscreen "$1")" = true ] && window_on "$1" "$2"; }
outputs() { swaymsg -t get_outputs 2>/dev/null | jq -r '.[] | select(.active) | .name'; }
output_count() { outputs | wc -l; }

# topmost_on OUTPUT: the title of the window drawn on top there: a full-screen window, unless
# a window transient for it is shown over it (sway lists the windows it draws above it
# after it), else the last floating window.
topmost_on() {
  windows_json | jq -r --arg o "$1" '[.[] | select(.output == $o and .visible != false)] | last | .name'
}

# key KEYSYM...: presses and releases each key in turn, a moment apart.
key() {
  local k
  for k in "$@"; do
    wtype -k "$k"
    sleep 0.15
  done
}
# shift_tab: one Shift+Tab; shift_key KEYSYM: that key with Shift.
shift_tab() { shift_key Tab; }
shift_key() {
  wtype -M shift -k "$1" -m shift
  sleep 0.15
}
# type_text TEXT: types it as a person would, a key at a time.
type_text() { wtype -d 40 "$1"; }

# shot OUTPUT FILE: a screenshot of one output.
shot() { grim -o "$1" "$2"; }

# colour_on OUTPUT X Y: "r,g,b" of that pixel of the output.
colour_on() {
  shot "$1" "$work/shot.png" || return 1
  pixel_of "$work/shot.png" "$2" "$3"
}

# shows_on OUTPUT X Y COLOUR...: the pixel is near one of the colours now.
shows_on() {
  local c
  c=$(colour_on "$1" "$2" "$3") || return 1
  near_any "$c" "${@:4}"
}

# unchanged_since OUTPUT FILE: the output shows exactly what FILE (an earlier shot of it) shows.
unchanged_since() {
  shot "$1" "$work/now.png" || return 1
  [ "$(compare -metric AE "$2" "$work/now.png" null: 2>&1)" = 0 ]
}

# record_frames OUTPUT_FRAMES SIZE: every frame sway shows on the output of that size (the
# helper `frames/output_frames.c`), each one that differs from the one before as a file in
# $work/frames/, listed in $work/frames.log with the marks (`record_mark NAME`) in the order
# they came, until stop_frames.
record_frames() {
  mkdir -p "$work/frames"
  mkfifo "$work/frames.in"
  "$1" "$2" "$work/frames" <"$work/frames.in" >"$work/frames.log" 2>&1 &
  frames_pid=$!
  exec 6>"$work/frames.in"
  wait_until "the first frame of the output" grep -q '^frame ' "$work/frames.log"
}
# record_mark NAME: every frame taken so far is listed before the mark.
record_mark() {
  echo "mark $1" >&6
  wait_until "the frames before mark $1" grep -qx "mark $1" "$work/frames.log"
}
stop_frames() {
  echo quit >&6
  exec 6>&-
  wait "$frames_pid" || fail "the frames' recorder failed: $(tail -n 3 "$work/frames.log")"
  frames_pid=
}
# first_frame_after MARK: seconds from the mark to the first frame after it.
first_frame_after() {
  awk -v a="mark $1" '$0 == a { on = 1; next } on && $1 == "at" { t = $2 } on && $1 == "frame" { printf "%.2f\n", $3 - t; exit }' \
    "$work/frames.log"
}
# frames_between MARK NEXT_MARK: the frames' files recorded between the two marks (NEXT_MARK
# empty: to the end).
frames_between() {
  awk -v a="mark $1" -v b="mark $2" -v dir="$work/frames" '$0 == a { on = 1; next } on && $0 == b { exit }
    on && $1 == "frame" { print dir "/" $2 ".ppm" }' "$work/frames.log"
}

# alone_on OUTPUT TITLE: the window titled TITLE is the only one of ours on that output.
alone_on() {
  [ "$(windows_json | jq -r --arg o "$1" '[.[] | select(.output == $o)] | map(.name) | join(",")')" = "$2" ]
}

# A fresh home and runtime folder: the program must keep nothing there. No session bus.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
export QT_QPA_PLATFORM=wayland
# libwayland has no frame pointers: under AddressSanitizer only a full unwind shows whose the
# objects it allocated are (Qt's own, kept to the end of the process, are suppressed).
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"; fi

# start_keyboard: one virtual keyboard that stays for the whole test; without it the seat has
# none between two wtype runs, and the first keys of each are lost.
start_keyboard() {
  mkfifo "$work/keyboard"
  sleep infinity >"$work/keyboard" &
  keyboard=$!
  wtype - <"$work/keyboard" &
  sleep 0.3
}

# start_pointer VIRTUAL_POINTER: a pointer for the seat; `point X Y` then moves it within the
# layout (`layout_size` is its size), and `click [right]` clicks the left (or right) button.
start_pointer() {
  mkfifo "$work/pointer"
  "$1" <"$work/pointer" &
  exec 9>"$work/pointer"
}
point() {
  local w h
  w=$(swaymsg -t get_outputs | jq '[.[] | select(.active) | .rect.x + .rect.width] | max')
  h=$(swaymsg -t get_outputs | jq '[.[] | select(.active) | .rect.y + .rect.height] | max')
  echo "move $1 $2 $w $h" >&9
}
click() { echo "click${1:+ $1}" >&9; }
# cursor_hidden / cursor_shown: what the program last asked of the compositor for the cursor
# over its windows (it must run with WAYLAND_DEBUG=client): no cursor image, or one. A
# screenshot cannot tell, as the headless compositor draws no cursor.
last_cursor_request() { grep -E -- '-> wl_pointer@[0-9]+\.set_cursor\(' "$work/program.log" | tail -n 1; }
cursor_hidden() { last_cursor_request | grep -q ', nil, '; }
cursor_shown() { last_cursor_request | grep -q ', wl_surface@'; }

# toplevels_mapped: one line for each toplevel the program made (it must run with
# WAYLAND_DEBUG=client), in order: its title, and " parent" when it named a parent for it.
toplevels_mapped() {
  awk '/-> xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@/ { match($0, /xdg_toplevel@[0-9]+/); parent[substr($0, RSTART, RLENGTH)] = 1 }
       /-> xdg_toplevel@[0-9]+\.set_title\(/ { match($0, /xdg_toplevel@[0-9]+/); id = substr($0, RSTART, RLENGTH)
         match($0, /"[^"]*"/); print substr($0, RSTART + 1, RLENGTH - 2) (id in parent ? " parent" : ""); delete parent[id] }' \
    "$work/program.log"
}

# start_program PROGRAM [NAME=VALUE...]: starts it, with those in its environment, and waits
# for both windows.
start_program() {
  [ -n "$keyboard" ] || start_keyboard
  env "${@:2}" "$1" >"$work/program.log" 2>&1 &
  pid=$!
  wait_until "the main window" has_window Sorimbel
  wait_until "the settings window" has_window 設定
}

# choose_folder PATH: "フォルダ指定" by the keyboard (the list has the focus when 設定 opens),
# the path typed into the real folder dialog, Enter; waits until the dialog closes.
choose_folder() {
  wait_until "the settings window to have the keyboard" is_focused 設定
  key Tab space
  wait_until "the folder dialog" is_focused 検索フォルダ指定
  sleep 0.5
  type_text "$1"
  sleep 0.3
  key Return
  # A completion list may take the first Enter; a second one then accepts.
  local deadline=$((SECONDS + 3))
  while has_window 検索フォルダ指定 && ((SECONDS < deadline)); do sleep 0.1; done
  if has_window 検索フォルダ指定; then key Return; fi
  wait_until "the folder dialog to close" no_window 検索フォルダ指定
  wait_until "the settings window to have the keyboard again" is_focused 設定
}

# close_program: closes the main window as its close box does; the program must end, with
# status 0.
close_program() {
  swaymsg '[title="^Sorimbel$"] kill' >/dev/null
  wait_until "the program to end" bash -c "! kill -0 $pid 2>/dev/null"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# unplug_output NAME / plug_output: pulls a nested output out (its window in the outer sway
# closes), or plugs a new one in.
unplug_output() {
  SWAYSOCK=$SORIMBEL_OUTER_IPC swaymsg "[title=\"$1\$\"] kill" >/dev/null
  wait_until "output $1 to go" bash -c "! swaymsg -t get_outputs | jq -e '.[] | select(.name == \"$1\")'"
}
plug_output() {
  local before
  before=$(output_count)
  swaymsg create_output >/dev/null
  wait_until "a new output" bash -c "(( \$(swaymsg -t get_outputs | jq length) > $before ))"
  local name
  name=$(outputs | tail -n 1)
  # Beside the others in the outer sway, so that it is drawn.
  SWAYSOCK=$SORIMBEL_OUTER_IPC swaymsg "[title=\"$name\$\"] move position $(((${name#WL-} - 1) * 1300 % 3900)) 0" >/dev/null
  echo "$name"
}

black=0,0,0
