# What the KDE end-to-end tests share: a real KWin on its virtual backend with two outputs,
# its window list (read by a KWin script), screenshots per output (its screenshot interface),
# outputs disabled and enabled again as a cable pulled and plugged in would (its output
# management protocol), and keys typed and clicks made through its fake input protocol. The program runs natively on Wayland and,
# as in the sway tests, without a session bus; KWin has one of its own.
# Source it from a test script; `e2e_under_kwin` must come first.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# e2e_under_kwin HELPERS ARGS...: re-runs the calling script under its own KWin with two
# 1280x800 outputs, Virtual-0 and Virtual-1 side by side, once. HELPERS is the folder of
# fake_input, kwin_bus and kwin_outputs.
e2e_under_kwin() {
  [ -n "${SORIMBEL_E2E_INNER:-}" ] && return 0
  local helper tool
  for helper in fake_input kwin_bus kwin_outputs; do
    if [ ! -x "$1/$helper" ]; then
      echo "the KWin helpers were not built (plasma-wayland-protocols was missing): skipped"
      exit 77
    fi
  done
  for tool in kwin_wayland dbus-daemon gdbus jq convert; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: skipped"
      exit 77
    fi
  done
  export SORIMBEL_E2E_INNER=1 SORIMBEL_KWIN_HELPERS=$1
  shift
  export LANG=C.UTF-8
  unset LC_ALL LC_CTYPE DISPLAY WAYLAND_DISPLAY
  kwin_base=$(mktemp -d)
  kwin_pid=
  bus_pid=
  trap kwin_stop EXIT
  trap 'exit 143' TERM INT
  mkdir -p "$kwin_base/home" "$kwin_base/run"
  chmod 700 "$kwin_base/run"
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$kwin_base/bus" >/dev/null 2>&1 &
  bus_pid=$!
  local deadline=$((SECONDS + 30))
  until [ -s "$kwin_base/bus" ]; do
    kill -0 "$bus_pid" 2>/dev/null && ((SECONDS < deadline)) || { echo "FAIL: the session bus did not start" >&2; exit 1; }
    sleep 0.05
  done
  export SORIMBEL_KWIN_BUS
  SORIMBEL_KWIN_BUS=$(head -n 1 "$kwin_base/bus")
  # The installed binary carries a file capability, which a container may refuse to run; a
  # copy has none.
  cp "$(command -v kwin_wayland)" "$kwin_base/kwin_wayland"
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$kwin_base/home" XDG_RUNTIME_DIR="$kwin_base/run" \
    DBUS_SESSION_BUS_ADDRESS="$SORIMBEL_KWIN_BUS" LANG=C.UTF-8 \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    QT_LOGGING_RULES="kwin_core.debug=true" \
    "$kwin_base/kwin_wayland" --virtual --output-count 2 --width 1280 --height 800 --socket wayland-kwin \
    --no-lockscreen --no-global-shortcuts --no-kactivities >"$kwin_base/kwin.log" 2>&1 &
  kwin_pid=$!
  export WAYLAND_DISPLAY=$kwin_base/run/wayland-kwin SORIMBEL_KWIN_LOG=$kwin_base/kwin.log
  until [ -S "$WAYLAND_DISPLAY" ] &&
    DBUS_SESSION_BUS_ADDRESS=$SORIMBEL_KWIN_BUS gdbus introspect --session -d org.kde.KWin \
      -o /org/kde/KWin/ScreenShot2 >/dev/null 2>&1; do
    if ! kill -0 "$kwin_pid" 2>/dev/null || ((SECONDS >= deadline)); then
      cat "$kwin_base/kwin.log" >&2
      echo "FAIL: KWin did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  local status=0
  bash "$0" "$@" &
  inner_pid=$!
  wait "$inner_pid" || status=$?
  inner_pid=
  exit "$status"
}

# kwin_stop: ends KWin and its bus, whatever state the test left them in.
kwin_stop() {
  local p
  for p in "${inner_pid:-}" "$kwin_pid" "$bus_pid"; do
    [ -n "$p" ] || continue
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  [ -n "${kwin_base:-}" ] && rm -rf "$kwin_base"
  e2e_cleanup
}

work=$(mktemp -d)
pid=
input_pid=
bus_helper_pid=
e2e_cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  if [ -n "$input_pid" ]; then
    exec 8>&- 7<&-
    kill "$input_pid" 2>/dev/null || true
  fi
  if [ -n "$bus_helper_pid" ]; then
    exec 6>&- 5<&-
    kill "$bus_helper_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap e2e_cleanup EXIT

# One client of KWin's session bus for the whole test (the program has no bus): ask_kwin
# REQUEST... sends it a request (kwin/kwin_bus.cpp) and succeeds when it is done.
start_bus_helper() {
  local name=$work/bus${1:-}
  mkfifo "$name.in" "$name.out"
  DBUS_SESSION_BUS_ADDRESS=$SORIMBEL_KWIN_BUS "$SORIMBEL_KWIN_HELPERS/kwin_bus" <"$name.in" >"$name.out" &
  bus_helper_pid=$!
  exec 6>"$name.in" 5<"$name.out"
}
# own_shots: a helper of its own for a subshell that shoots in the background (record_room),
# as the helper answers one caller at a time; it ends with the subshell.
own_shots() { start_bus_helper "-$BASHPID"; }
ask_kwin() {
  [ -n "$bus_helper_pid" ] || return 1
  local reply
  echo "$*" >&6
  read -r -t 60 reply <&5 || fail "the session bus helper is gone"
  [ "$reply" = ok ] || { echo "KWin: $* : $reply" >&2; return 1; }
}

fail() {
  local shot=${TMPDIR:-/tmp}/sorimbel-e2e-failure
  local name
  for name in $(outputs); do shot "$name" "$shot-$name.png" 2>/dev/null || true; done
  windows_json >"$shot-windows.json" 2>/dev/null || true
  cp "$work/program.log" "$shot-program.log" 2>/dev/null || true
  cp "$SORIMBEL_KWIN_LOG" "$shot-kwin.log" 2>/dev/null || true
  echo "FAIL: $*  (outputs, window list and logs at $shot-*)" >&2
  exit 1
}

# kwin_script JAVASCRIPT: runs it in KWin; its lines print()ed with the marker `@@` in front
# come out here. KWin writes what its scripts print to its log, so each run has a name of its
# own (that of its file, as the run may be in a subshell) to find its lines by.
kwin_script() {
  local file name mark
  file=$(mktemp "$work/script-XXXXXXXX.js")
  name=sorimbel-$(basename "$file" .js)
  mark="js: $name "
  printf '%s\n' "${1//@@/$name}" "print(\"$name end\");" >"$file"
  ask_kwin run "$file" "$name" || return 1
  local deadline=$((SECONDS + 10))
  until grep -aq "^${mark}end\$" "$SORIMBEL_KWIN_LOG"; do
    ((SECONDS < deadline)) || { echo "KWin did not run $file" >&2; return 1; }
    sleep 0.01
  done
  grep -a "^$mark" "$SORIMBEL_KWIN_LOG" | grep -av "^${mark}end\$" | cut -c$((${#mark} + 1))-
  rm -f "$file"
}

# by_title TITLE JAVASCRIPT: runs JAVASCRIPT with `c` the one window titled TITLE.
by_title() {
  local title=${1//\"/\\\"}
  [ "$(kwin_script "var cs = workspace.clientList().filter(function (c) { return c.caption == \"$title\"; });
    if (cs.length == 1) { var c = cs[0]; $2 print(\"@@ done\"); }")" = done ]
}

# outputs: the enabled outputs, one name a line, left to right; output_count: how many.
# As KWin's output management tells them to the system settings.
outputs_json() {
  "$SORIMBEL_KWIN_HELPERS/kwin_outputs" | jq -Rsc '[split("\n")[] | select(. != "") | split(" ")
    | select(.[1] == "1") | {name: .[0], x: (.[2] | tonumber), y: (.[3] | tonumber), w: (.[4] | tonumber),
      h: (.[5] | tonumber)}] | sort_by(.x)'
}
outputs() { outputs_json | jq -r '.[].name'; }
output_gone() { ! outputs | grep -qx "$1"; }
output_back() { outputs | grep -qx "$1"; }
output_count() { outputs | wc -l; }

# The window list, one JSON object per window with its title, output, rectangle, focus, full
# screen, the window it is transient for, and stacking place (higher is on top). KWin names
# a window's output by its number only, so the output is found by where its area begins.
windows_json() {
  local list layout
  list=$(kwin_script 'var cs = workspace.clientList();
    for (var i = 0; i < cs.length; i++) {
      var c = cs[i], a = workspace.clientArea(KWin.ScreenArea, c);
      print("@@ " + JSON.stringify({name: c.caption, ax: a.x, ay: a.y, x: c.x, y: c.y, w: c.width, h: c.height,
        focused: c.active, fullscreen: c.fullScreen, stack: c.stackingOrder,
        visible: !c.minimized && !c.hidden, parent: c.transientFor ? c.transientFor.caption : null}));
    }') || return 1
  layout=${kwin_outputs:-$(outputs_json)}
  jq -sc --argjson o "$layout" 'map(. as $w | . + {output: ($o | map(select(.x == $w.ax and .y == $w.ay)) | .[0].name)})
    | sort_by(.stack)' <<<"$list"
}
# The outputs' layout changes only when the test unplugs or plugs one: read it once for each.
kwin_outputs=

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
is_focused() { [ "$(focused_window)" = "$1" ]; }
not_fullscreen() { [ "$(window fullscreen "$1")" = false ]; }
is_fullscreen_on() { [ "$(window fullscreen "$1")" = true ] && window_on "$1" "$2"; }

# topmost_on OUTPUT: the title of the visible window highest in KWin's stacking order there.
topmost_on() {
  windows_json | jq -r --arg o "$1" '[.[] | select(.output == $o and .visible)] | last | .name'
}

# alone_on OUTPUT TITLE: the window titled TITLE is the only one of ours shown on that output.
alone_on() {
  [ "$(windows_json | jq -r --arg o "$1" '[.[] | select(.output == $o and .visible)] | map(.name) | join(",")')" = "$2" ]
}

# focus TITLE / close_window TITLE: what a click on the window / its close box does.
focus() { by_title "$1" 'workspace.activeClient = c;'; }
close_window() { by_title "$1" 'c.closeWindow();'; }

# The fake input client, one for the whole test: each line sent is answered once KWin has
# taken it in, so that no key is sent before the one ahead of it is through.
start_input() {
  mkfifo "$work/input.in" "$work/input.out"
  "$SORIMBEL_KWIN_HELPERS/fake_input" <"$work/input.in" >"$work/input.out" &
  input_pid=$!
  exec 8>"$work/input.in" 7<"$work/input.out"
}
input() {
  local reply
  echo "$*" >&8
  read -r -t 60 reply <&7 || fail "the fake input client is gone"
  [ "$reply" != error ] || fail "the fake input client could not do: $*"
  echo "$reply"
}

# key KEYSYM...: presses and releases each key in turn, a moment apart.
key() { input key "$@" >/dev/null; }
# shift_tab: one Shift+Tab; shift_key KEYSYM: that key with Shift.
shift_tab() { shift_key Tab; }
shift_key() { input shift "$1" >/dev/null; }
# type_text TEXT: types it as a person would, a key at a time.
type_text() { input type "$1" >/dev/null; }

# point X Y: the pointer to that point of the layout; click [right]: a click of the left (or
# right) button where it is.
point() { input move "$1" "$2" >/dev/null; }
click() { input click "$@" >/dev/null; }

# goes_idle: nothing pressed for a second, KWin calls the seat idle (no one inhibits it).
goes_idle() { [ "$(input idle 1000)" = idle ]; }
stays_awake() { [ "$(input idle 1000)" = awake ]; }

# shot OUTPUT FILE: a screenshot of one output.
shot() { ask_kwin shot "$1" "$2"; }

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
  [ -n "$input_pid" ] || start_input
  [ -n "$bus_helper_pid" ] || start_bus_helper
  kwin_outputs=$(outputs_json)
  env "${@:2}" "$1" >"$work/program.log" 2>&1 &
  pid=$!
  wait_until "the main window" has_window Sorimbel
  wait_until "the settings window" has_window 設定
}

# choose_folder PATH: "フォルダ指定" by the keyboard (the list has the focus when 設定 opens),
# the path typed into the real folder dialog, Enter; waits until the dialog closes and the
# folder's pictures are listed. KWin gives the keyboard to Qt's completion list as it opens,
# and a key that comes as Qt closes the list or makes it afresh can be lost (a person would
# type it again): then the dialog is opened again and the path typed afresh.
choose_folder() {
  wait_until "the settings window to have the keyboard" is_focused 設定
  key Tab
  local attempt deadline k
  for attempt in 1 2 3; do
    key space
    wait_until "the folder dialog" is_focused 検索フォルダ指定
    sleep 0.5
    type_text "$1"
    sleep 0.3
    key Return
    # A completion list may take the first Enter; a second one then accepts. A path with a
    # key lost may be no folder: the dialog is cancelled.
    for k in Return Escape Escape; do
      deadline=$((SECONDS + 3))
      while has_window 検索フォルダ指定 && ((SECONDS < deadline)); do sleep 0.1; done
      if has_window 検索フォルダ指定; then key "$k"; fi
    done
    wait_until "the folder dialog to close" no_window 検索フォルダ指定
    wait_until "the settings window to have the keyboard again" is_focused 設定
    deadline=$((SECONDS + 3))
    until folder_listed || ((SECONDS >= deadline)); do sleep 0.2; done
    folder_listed && return 0
    echo "no folder chosen after attempt $attempt: the dialog opened again" >&2
  done
  fail "the folder was never chosen"
}

# folder_listed: 設定's list shows names (dark text on its white).
folder_listed() {
  local output x y
  output=$(window output 設定) && x=$(($(window x 設定) - $(window ax 設定) + 12)) &&
    y=$(($(window y 設定) - $(window ay 設定) + 44)) || return 1
  shot "$output" "$work/list.png" || return 1
  (( $(convert "$work/list.png" -crop "330x150+$x+$y" +repage -colorspace gray -format '%[fx:minima < 0.4]' info:) ))
}

# close_program: closes the main window as its close box does; the program must end, with
# status 0.
close_program() {
  close_window Sorimbel || fail "no main window to close"
  wait_until "the program to end" bash -c "! kill -0 $pid 2>/dev/null"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# unplug_output NAME / plug_output NAME: the output disabled, as when its cable is pulled
# out, or enabled again, as the system settings do.
unplug_output() {
  "$SORIMBEL_KWIN_HELPERS/kwin_outputs" disable "$1" || fail "KWin did not disable $1"
  wait_until "output $1 to go" output_gone "$1"
  kwin_outputs=$(outputs_json)
}
plug_output() {
  "$SORIMBEL_KWIN_HELPERS/kwin_outputs" enable "$1" || fail "KWin did not enable $1"
  wait_until "output $1 to come back" output_back "$1"
  kwin_outputs=$(outputs_json)
}

black=0,0,0
