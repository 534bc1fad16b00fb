# What the GNOME end-to-end tests share: a real GNOME Shell (mutter, headless, native
# Wayland, virtual monitors), its windows as the shell sees them, screenshots per monitor, keys
# typed and clicks made through the shell's own virtual devices, and monitors switched off and
# on as Settings → Displays does. The functions are those of wayland_lib.sh, so that the tests read
# alike. Source it from a test script; `e2e_under_gnome` must come first.
#
# The shell only answers org.gnome.Shell.Eval and takes screenshots for anyone in unsafe mode,
# which gnome-shell 43 has no option for: a small extension in the test's own home switches it
# on, and gives the tests a keyboard, a pointer and a flat list of the windows.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# e2e_under_gnome MONITORS ARGS...: re-runs the calling script, once, under its own GNOME
# Shell with MONITORS virtual monitors ("WIDTHxHEIGHT,WIDTHxHEIGHT,...", side by side in that
# order, named Meta-0, Meta-1, ...), its own session and stand-in system bus, and a session
# manager with the screen saver's proxy, which is what takes org.freedesktop.ScreenSaver's
# inhibitions on GNOME.
e2e_under_gnome() {
  local monitors=$1
  shift
  [ -n "${SORIMBEL_E2E_INNER:-}" ] && return 0
  local tool
  for tool in gnome-shell dbus-daemon dbus-send gdbus setpriv setsid convert compare jq \
    /usr/libexec/gnome-session-binary /usr/libexec/gsd-screensaver-proxy; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: skipped"
      exit 77
    fi
  done
  export SORIMBEL_E2E_INNER=1
  export LANG=C.UTF-8
  unset LC_ALL LC_CTYPE DISPLAY WAYLAND_DISPLAY SWAYSOCK
  gnome_dir=$(mktemp -d)
  chmod 755 "$gnome_dir"
  gnome_groups=()
  inner=
  trap gnome_stop EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  gnome_start "$monitors" || exit 1
  # In the background, so that a timeout's signal reaches the cleanup at once.
  bash "$0" "$@" &
  inner=$!
  local status=0
  wait "$inner" || status=$?
  inner=
  exit "$status"
}

# gnome_run NAME COMMAND...: starts COMMAND as the session's user, in a process group of its
# own (which gnome_stop ends whole, with whatever it started), logging to NAME.log.
gnome_run() {
  local name=$1
  shift
  local -a as_user=()
  [ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  setsid "${as_user[@]}" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$gnome_dir/home" \
    XDG_RUNTIME_DIR="$gnome_dir/run" XDG_CONFIG_HOME="$gnome_dir/home/.config" \
    XDG_DATA_HOME="$gnome_dir/home/.local/share" GSETTINGS_BACKEND=keyfile \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$gnome_dir/session-bus" \
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$gnome_dir/system-bus" \
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME WAYLAND_DISPLAY=wayland-0 \
    "$@" >"$gnome_dir/$name.log" 2>&1 &
  gnome_groups+=("$!")
}

# gnome_start MONITORS: the buses, the session manager, the shell and the screen saver's proxy.
gnome_start() {
  local monitors=$1
  mkdir -p "$gnome_dir/run" "$gnome_dir/shots" "$gnome_dir/home/.config/glib-2.0/settings" \
    "$gnome_dir/home/.config/gnome-session/sessions" "$gnome_dir/autostart"
  local ext=$gnome_dir/home/.local/share/gnome-shell/extensions/sorimbel-tests@localhost
  mkdir -p "$ext"
  echo '{"uuid": "sorimbel-tests@localhost", "name": "Sorimbel tests", "description": "Unsafe mode, a keyboard, a pointer and the windows, for the tests", "shell-version": ["43"]}' \
    >"$ext/metadata.json"
  cat >"$ext/extension.js" <<'EOF'
const { Clutter, GLib, Meta } = imports.gi;
const Main = imports.ui.main;

function init() {}

function enable() {
  global.context.unsafe_mode = true;
  const seat = Clutter.get_default_backend().get_default_seat();
  const keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
  const send = (keyval, state) => keyboard.notify_keyval(GLib.get_monotonic_time(), keyval, state);
  // The seat has a pointer only once a test asks for one: the others' windows see none.
  let pointer = null;
  // Every change of the keyboard's window, with its time in ms: a window that takes the
  // keyboard for a moment only is seen too.
  const focusLog = [];
  global.display.connect('notify::focus-window', () => {
    const w = global.display.focus_window;
    focusLog.push({ ms: Math.floor(GLib.get_monotonic_time() / 1000), name: w ? w.get_title() : null });
  });
  const monitorManager = global.backend.get_monitor_manager();
  // Every monitor a window was shown on, from its first frame: one shown for a moment where
  // it should not be is seen too.
  const placeLog = [];
  const logPlace = w => {
    if (w.get_title() && !w.is_hidden())
      placeLog.push({ ms: Math.floor(GLib.get_monotonic_time() / 1000), name: w.get_title(), output: outputName(w.get_monitor()) });
  };
  global.display.connect('window-created', (display, w) => {
    logPlace(w);
    w.connect('shown', logPlace);
    w.connect('position-changed', logPlace);
  });
  // The connector's name of each monitor index: the indices change as monitors go and come.
  const outputName = index => {
    for (let i = 0; i < 16; i++) {
      if (monitorManager.get_monitor_for_connector(`Meta-${i}`) === index) return `Meta-${i}`;
    }
    return null;
  };
  global.sorimbelTests = {
    // Bottom to top, as they are stacked.
    windows() {
      const all = global.get_window_actors().map(actor => actor.meta_window);
      return global.display.sort_windows_by_stacking(all)
        .filter(w => w.get_title())
        .map(w => {
          const r = w.get_frame_rect();
          const parent = w.get_transient_for();
          return {
            name: w.get_title(), output: outputName(w.get_monitor()), x: r.x, y: r.y, w: r.width,
            h: r.height, focused: w === global.display.focus_window, fullscreen: w.is_fullscreen(),
            visible: !w.is_hidden() && !w.minimized && w.showing_on_its_workspace(),
            parent: parent ? parent.get_title() : null,
          };
        });
    },
    now: () => Math.floor(GLib.get_monotonic_time() / 1000),
    focusSince: ms => focusLog.filter(change => change.ms >= ms),
    placedSince: ms => placeLog.filter(place => place.ms >= ms),
    outputs() {
      return Main.layoutManager.monitors.map(m => ({ name: outputName(m.index), x: m.x, y: m.y, w: m.width, h: m.height }));
    },
    // Each key of the list pressed and released; those of `held` are held down meanwhile.
    keys(keyvals, held = []) {
      held.forEach(k => send(k, Clutter.KeyState.PRESSED));
      keyvals.forEach(k => {
        send(k, Clutter.KeyState.PRESSED);
        send(k, Clutter.KeyState.RELEASED);
      });
      held.reverse().forEach(k => send(k, Clutter.KeyState.RELEASED));
      return keyvals.length;
    },
    // The pointer put at (x, y) of the layout; a click of a button there (Clutter's numbers:
    // 1 the left, 3 the right).
    point(x, y) {
      pointer = pointer || seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
      pointer.notify_absolute_motion(GLib.get_monotonic_time(), x, y);
      return true;
    },
    click(button) {
      pointer.notify_button(GLib.get_monotonic_time(), button, Clutter.ButtonState.PRESSED);
      pointer.notify_button(GLib.get_monotonic_time(), button, Clutter.ButtonState.RELEASED);
      return true;
    },
    // The title of the window a click at (x, y) would reach ("" for one without, a menu),
    // or null where the shell's own parts (a notification's banner, the top bar) would take it.
    windowAt(x, y) {
      let actor = global.stage.get_actor_at_pos(Clutter.PickMode.REACTIVE, x, y);
      while (actor && !(actor instanceof Meta.WindowActor)) actor = actor.get_parent();
      return actor ? actor.meta_window.get_title() || '' : null;
    },
    // The keys pressed one at a time, `gap` ms apart; `typing` counts those left.
    typing: 0,
    type(text, gap) {
      return this.paced([...text].map(c => Clutter.unicode_to_keysym(c.codePointAt(0))), gap);
    },
    paced(keyvals, gap) {
      this.typing = keyvals.length;
      GLib.timeout_add(GLib.PRIORITY_DEFAULT, gap, () => {
        this.keys([keyvals.shift()]);
        this.typing = keyvals.length;
        return keyvals.length > 0;
      });
      return keyvals.length;
    },
    close(title) {
      global.get_window_actors().map(actor => actor.meta_window).filter(w => w.get_title() === title)
        .forEach(w => w.delete(global.get_current_time()));
    },
    activate(title) {
      global.get_window_actors().map(actor => actor.meta_window).filter(w => w.get_title() === title)
        .forEach(w => w.activate(global.get_current_time()));
    },
  };
  // The overview, which the shell opens once it has started, would hold the keyboard.
  if (Main.layoutManager._startingUp)
    Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
  else
    Main.overview.hide();
}

function disable() {}
EOF
  # No dconf here: the settings are a key file. The welcome tour is taken as seen.
  cat >"$gnome_dir/home/.config/glib-2.0/settings/keyfile" <<'EOF'
[org/gnome/shell]
enabled-extensions=['sorimbel-tests@localhost']
welcome-dialog-last-shown-version='999'
EOF
  printf '[GNOME Session]\nName=Tests\nRequiredComponents=\n' \
    >"$gnome_dir/home/.config/gnome-session/sessions/tests.session"
  local bus
  for bus in session system; do
    cat >"$gnome_dir/$bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$bus</type>
  <listen>unix:path=$gnome_dir/$bus-bus</listen>
  <auth>EXTERNAL</auth>
  $([ "$bus" = session ] && echo '<standard_session_servicedirs/>')
  <!-- The program and the test run as root, the session as another user. -->
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  done
  [ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$gnome_dir"
  chmod 700 "$gnome_dir/run"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$gnome_dir/session-bus
  gnome_run session-bus dbus-daemon --nofork --nopidfile --config-file="$gnome_dir/session.conf"
  gnome_run system-bus dbus-daemon --nofork --nopidfile --config-file="$gnome_dir/system.conf"
  gnome_wait "the buses" dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId || return 1
  gnome_run session /usr/libexec/gnome-session-binary --builtin --session=tests \
    --disable-acceleration-check --autostart="$gnome_dir/autostart"
  gnome_wait "the session manager" gnome_has_name org.gnome.SessionManager || return 1
  local -a virtual=()
  IFS=, read -ra sizes <<<"$monitors"
  for size in "${sizes[@]}"; do virtual+=(--virtual-monitor "$size"); done
  gnome_run shell gnome-shell --wayland --headless --no-x11 "${virtual[@]}"
  gnome_wait "the shell in unsafe mode with every monitor" gnome_ready "${#sizes[@]}" || return 1
  gnome_run screensaver-proxy /usr/libexec/gsd-screensaver-proxy
  gnome_wait "the screen saver's proxy" gnome_has_name org.freedesktop.ScreenSaver || return 1
  # The monitors as they are at start, to switch them on again: "NAME MODE X Y" each.
  local i=0 x=0
  : >"$gnome_dir/monitors"
  for size in "${sizes[@]}"; do
    echo "Meta-$i ${size}@60.000 $x 0" >>"$gnome_dir/monitors"
    x=$((x + ${size%x*}))
    i=$((i + 1))
  done
  export SORIMBEL_GNOME_DIR=$gnome_dir WAYLAND_DISPLAY=$gnome_dir/run/wayland-0
}

gnome_has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    "string:$1" | grep -q 'boolean true'
}
gnome_ready() {
  [ "$(gnome_eval 'global.sorimbelTests && !Main.layoutManager._startingUp && !Main.overview.visible ? global.display.get_n_monitors() : 0')" = "$1" ]
}

# gnome_wait DESCRIPTION COMMAND...: wait_until for the set-up, which has no `fail` yet.
gnome_wait() {
  local what=$1
  shift
  local deadline=$((SECONDS + 60))
  until "$@" >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then
      tail -n 30 "$gnome_dir"/*.log >&2
      echo "FAIL: timed out waiting for $what" >&2
      return 1
    fi
    sleep 0.1
  done
}

# gnome_stop: ends the test, then the shell, the session and the buses, each with what it
# started (the buses' activated services too).
gnome_stop() {
  if [ -n "${inner:-}" ]; then
    kill "$inner" 2>/dev/null || true
    wait "$inner" 2>/dev/null || true
  fi
  # The shell asked to end: it crashes on SIGTERM.
  gnome_eval 'global.context.terminate()' >/dev/null 2>&1 || true
  local i group
  for ((i = ${#gnome_groups[@]} - 1; i >= 0; i--)); do
    group=${gnome_groups[i]}
    kill -TERM -- "-$group" 2>/dev/null || true
    local deadline=$((SECONDS + 5))
    while kill -0 -- "-$group" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
    kill -KILL -- "-$group" 2>/dev/null || true
    wait "$group" 2>/dev/null || true
  done
  rm -rf "$gnome_dir"
  e2e_cleanup
}

# gnome_eval JS: the value of JS in the shell, as JSON.
gnome_eval() {
  local reply
  reply=$(dbus-send --session --print-reply=literal --dest=org.gnome.Shell /org/gnome/Shell \
    org.gnome.Shell.Eval "string:$1") || return 1
  [[ $reply == *'boolean true'* ]] || return 1
  sed -n '2s/^ *//p' <<<"$reply"
}

work=$(mktemp -d)
pid=
e2e_cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap e2e_cleanup EXIT
trap 'exit 143' TERM

fail() {
  local shot=${TMPDIR:-/tmp}/sorimbel-e2e-failure
  local name
  for name in $(outputs); do shot "$name" "$shot-$name.png" 2>/dev/null || true; done
  windows_json >"$shot-windows.json" 2>/dev/null || true
  cp "$work/program.log" "$shot-program.log" 2>/dev/null || true
  cp "$SORIMBEL_GNOME_DIR/shell.log" "$shot-shell.log" 2>/dev/null || true
  echo "FAIL: $*  (monitors, windows and logs at $shot-*)" >&2
  exit 1
}

# The windows as the shell stacks them, bottom to top: one JSON object each with its title,
# monitor, frame, focus, full screen, whether it is shown, and the title of its parent.
windows_json() { gnome_eval 'global.sorimbelTests.windows()'; }
# window FIELD TITLE: FIELD of the one window titled TITLE; fails when there is none.
window() {
  local value
  value=$(windows_json | jq -r --arg t "$2" '[.[] | select(.name == $t)] | if length == 1 then .[0].'"$1"' else error("none") end' 2>/dev/null) || return 1
  echo "$value"
}
# has_window TITLE: one window or more titled TITLE (a message box may share its dialog's).
has_window() { windows_json | jq -e --arg t "$1" 'any(.[]; .name == $t)' >/dev/null; }
no_window() { ! has_window "$1"; }
window_on() { [ "$(window output "$1")" = "$2" ]; }
focused_window() { windows_json | jq -r '.[] | select(.focused) | .name'; }
is_focused() { [ "$(focused_window)" = "$1" ]; }
not_fullscreen() { [ "$(window fullscreen "$1")" = false ]; }
is_fullscreen_on() { [ "$(window fullscreen "$1")" = true ] && window_on "$1" "$2"; }
outputs() { gnome_eval 'global.sorimbelTests.outputs()' | jq -r '.[].name'; }
output_count() { outputs | wc -l; }

# topmost_on OUTPUT: the title of the window drawn on top there.
topmost_on() {
  windows_json | jq -r --arg o "$1" '[.[] | select(.output == $o and .visible)] | last | .name'
}

# alone_on OUTPUT TITLE: the window titled TITLE is the only one shown on that output.
alone_on() {
  [ "$(windows_json | jq -r --arg o "$1" '[.[] | select(.output == $o and .visible)] | map(.name) | join(",")')" = "$2" ]
}

# mark_now: the shell's clock now (ms), for focus_since and placed_since. focus_since MARK: each
# change of the keyboard's window since then, "MS_AFTER_MARK TITLE" a line.
mark_now() { gnome_eval 'global.sorimbelTests.now()'; }
focus_since() {
  gnome_eval "global.sorimbelTests.focusSince($1)" | jq -r --argjson m "$1" '.[] | "\(.ms - $m) \(.name)"'
}

# placed_since MARK: each monitor a window was shown on since then, "MS_AFTER_MARK TITLE
# OUTPUT" a line.
placed_since() {
  gnome_eval "global.sorimbelTests.placedSince($1)" | jq -r --argjson m "$1" '.[] | "\(.ms - $m) \(.name) \(.output)"'
}

# shown_on_since MARK OUTPUT TITLE: each time a window other than TITLE was shown on OUTPUT since
# MARK; nothing when none was.
shown_on_since() {
  placed_since "$1" | awk -v o="$2" -v t="$3" '$2 != t && $3 == o'
}

# inhibits_idle / allows_idle: the session manager holds an inhibition of idling (what
# org.freedesktop.ScreenSaver's Inhibit becomes on GNOME), or none.
idle_inhibited() {
  dbus-send --session --print-reply=literal --dest=org.gnome.SessionManager /org/gnome/SessionManager \
    org.gnome.SessionManager.IsInhibited uint32:8 | grep -q 'boolean true'
}
inhibits_idle() { idle_inhibited; }
allows_idle() { ! idle_inhibited; }

# keyval NAME: the expression of a key's symbol, by its X name ("Return", "F5", "p").
keyval() { echo "imports.gi.Clutter.KEY_$1"; }

# key KEYSYM...: presses and releases each key in turn, a moment apart.
key() {
  local k
  for k in "$@"; do
    gnome_eval "global.sorimbelTests.keys([$(keyval "$k")])" >/dev/null || fail "key $k not sent"
    sleep 0.15
  done
}
# shift_tab: one Shift+Tab; shift_key KEYSYM: that key with Shift.
shift_tab() { shift_key Tab; }
shift_key() {
  gnome_eval "global.sorimbelTests.keys([$(keyval "$1")], [$(keyval Shift_L)])" >/dev/null || fail "Shift+$1 not sent"
  sleep 0.15
}
# type_text TEXT: types it as a person would, a key at a time (the shell finds the keys and
# the Shift each character needs).
type_text() {
  gnome_eval "global.sorimbelTests.type($(jq -n --arg t "$1" '$t'), 40)" >/dev/null || fail "$1 not typed"
  wait_until "$1 typed" typed
}
typed() { [ "$(gnome_eval 'global.sorimbelTests.typing')" = 0 ]; }

# point X Y: the pointer to that point of the layout; click [right]: a click of the left (or
# right) button where it is. window_at X Y TITLE: a click there would reach that window, not a
# banner of the shell's over it.
window_at() { [ "$(gnome_eval "global.sorimbelTests.windowAt($1, $2)")" = "$(jq -n --arg t "$3" '$t')" ]; }
point() { gnome_eval "global.sorimbelTests.point($1, $2)" >/dev/null || fail "the pointer not moved to $1,$2"; }
click() {
  local button=1
  [ "${1:-}" = right ] && button=3
  gnome_eval "global.sorimbelTests.click($button)" >/dev/null || fail "no click${1:+ of the $1 button}"
}

# output_rect OUTPUT: "x y w h" of the output in the layout.
output_rect() {
  gnome_eval 'global.sorimbelTests.outputs()' | jq -r --arg o "$1" '.[] | select(.name == $o) | "\(.x) \(.y) \(.w) \(.h)"' | grep .
}

# shot OUTPUT FILE: a screenshot of one output (the shell writes it, as the session's user,
# into a file of the caller's own: a test may shoot in the background meanwhile).
shot() {
  local rect reply file=$SORIMBEL_GNOME_DIR/shots/shot-$BASHPID.png
  rect=$(output_rect "$1") || return 1
  read -r x y w h <<<"$rect"
  reply=$(dbus-send --session --print-reply=literal --dest=org.gnome.Shell /org/gnome/Shell/Screenshot \
    org.gnome.Shell.Screenshot.ScreenshotArea "int32:$x" "int32:$y" "int32:$w" "int32:$h" boolean:false \
    "string:$file") || return 1
  [[ $reply == *'boolean true'* ]] || return 1
  mv "$file" "$2"
}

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

# activate TITLE: brings the window forward with the keyboard, as a click on it would; focus is
# its name in the other desktops' libraries.
activate() { gnome_eval "global.sorimbelTests.activate($(jq -n --arg t "$1" '$t'))" >/dev/null; }
focus() { activate "$1"; }

# A fresh home and runtime folder: the program must keep nothing there. It gets the session's
# bus, as on a GNOME desktop.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
export QT_QPA_PLATFORM=wayland
# libwayland has no frame pointers: under AddressSanitizer only a full unwind shows whose the
# objects it allocated are (Qt's own, kept to the end of the process, are suppressed).
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"; fi

# start_program PROGRAM [NAME=VALUE...]: starts it, with those in its environment, and waits
# for both windows.
start_program() {
  env "${@:2}" "$1" >"$work/program.log" 2>&1 &
  pid=$!
  wait_until "the main window" has_window Sorimbel
  wait_until "the settings window" has_window 設定
}

# choose_folder PATH [KEY...]: "フォルダ指定" by the keyboard (Tab and Space from the list, which
# has the focus when 設定 opens, unless KEYs are given), the path typed into the real folder
# dialog, Enter; waits until the dialog closes, and 設定 has the keyboard again.
choose_folder() {
  open_folder_dialog "${@:2}"
  accept_folder "$1"
  wait_until "the settings window to have the keyboard again" is_focused 設定
}
# accept_folder PATH: types it into the open folder dialog, Enter; waits until it closes. A key
# typed just as the completion list opens can be lost on a busy machine (the dialog then says
# the folder is not there): the message is closed, the field emptied and the path typed again.
accept_folder() {
  local tries=1 pressed deadline=$((SECONDS + 60))
  type_text "$1"
  sleep 0.3
  key Return
  pressed=$SECONDS
  while has_window 検索フォルダ指定; do
    ((SECONDS < deadline)) || fail "the folder dialog did not close"
    if folder_message; then
      ((tries++ < 3)) || fail "the folder dialog did not take $1, typed three times"
      echo "the folder dialog did not take $1: typed again"
      dismiss_folder_message
      # Erased a key at a time: selected text would go to the primary selection, whose data
      # Qt's Wayland plugin keeps to the end of the process (a leak report under
      # AddressSanitizer).
      gnome_eval "global.sorimbelTests.paced([$(keyval End)].concat(Array(${#1} + 20).fill($(keyval BackSpace))), 20)" >/dev/null
      wait_until "the path erased" typed
      type_text "$1"
      sleep 0.3
      key Return
      pressed=$SECONDS
    elif ((SECONDS - pressed >= 3)); then
      # A completion list may take an Enter; another one then accepts.
      key Return
      pressed=$SECONDS
    fi
    sleep 0.1
  done
}
# folder_message: the folder dialog shows a message of its own (a window of its title, its child).
folder_message() {
  windows_json | jq -e 'any(.[]; .name == "検索フォルダ指定" and .parent == "検索フォルダ指定")' >/dev/null
}
no_folder_message() { ! folder_message; }
folder_message_focused() {
  windows_json | jq -e 'any(.[]; .name == "検索フォルダ指定" and .parent == "検索フォルダ指定" and .focused)' >/dev/null
}
# dismiss_folder_message: OK on the dialog's message, once it has the keyboard (given to it if
# the shell left it with the dialog, whose Return would only ask again).
dismiss_folder_message() {
  local deadline=$((SECONDS + 30))
  while folder_message; do
    ((SECONDS < deadline)) || fail "the dialog's message did not close"
    if folder_message_focused; then
      key Return
      sleep 1
    else
      gnome_eval 'global.get_window_actors().map(a => a.meta_window)
        .filter(w => w.get_title() === "検索フォルダ指定" && w.get_transient_for() &&
                     w.get_transient_for().get_title() === "検索フォルダ指定")
        .forEach(w => w.activate(global.get_current_time()))' >/dev/null || true
      sleep 0.3
    fi
  done
}
# open_folder_dialog [KEY...]: "フォルダ指定" from 設定's list (or by those keys); waits until
# the dialog has the keyboard.
open_folder_dialog() {
  wait_until "the settings window to have the keyboard" is_focused 設定
  if [ $# -eq 0 ]; then key Tab space; else key "$@"; fi
  wait_until "the folder dialog" is_focused 検索フォルダ指定
  sleep 0.5
}

# close_program: closes the main window as its close box does; the program must end, with
# status 0.
close_program() {
  gnome_eval 'global.sorimbelTests.close("Sorimbel")' >/dev/null
  wait_until "the program to end" bash -c "! kill -0 $pid 2>/dev/null"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# monitors_config EXCEPT: the monitors as at start, without EXCEPT, for ApplyMonitorsConfig.
monitors_config() {
  local name mode x y first=true out=
  while read -r name mode x y; do
    [ "$name" = "$1" ] && continue
    out+="${out:+, }($x, $y, 1.0, uint32 0, $first, [('$name', '$mode', @a{sv} {})])"
    first=false
  done <"$SORIMBEL_GNOME_DIR/monitors"
  echo "[$out]"
}
# apply_monitors EXCEPT: every monitor but EXCEPT on, for this session only, as Settings →
# Displays does.
apply_monitors() {
  local serial
  serial=$(gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
    -m org.gnome.Mutter.DisplayConfig.GetCurrentState | sed -n 's/^(uint32 \([0-9]*\),.*/\1/p') || return 1
  gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
    -m org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig "$serial" 1 "$(monitors_config "$1")" '{}' >/dev/null
}
# unplug_output NAME / plug_output NAME: switches a monitor off, as a pulled cable does for the
# program (its wl_output goes), or on again where it was.
unplug_output() {
  apply_monitors "$1" || fail "monitor $1 not switched off"
  wait_until "monitor $1 to go" output_gone "$1"
}
plug_output() {
  apply_monitors "" || fail "monitor $1 not switched on"
  wait_until "monitor $1 to come" outputs_has "$1"
  echo "$1"
}
outputs_has() { outputs | grep -qx "$1"; }
output_gone() { ! outputs_has "$1"; }
