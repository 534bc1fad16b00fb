#!/usr/bin/env bash
# The presenter's monitor switched off mid-show on GNOME (as Settings → Displays does, and as
# the program sees a pulled cable: its output goes), and on again: the show and its step go on
# full screen, the presenter view is out of sight and stays so when the monitor comes back, and
# then one P shows it on that monitor again, and another closes it.
# Usage: gnome_screens.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/gnome_lib.sh"
e2e_under_gnome 1280x800,1024x768 "$(realpath "$1")"
program=$1
room=Meta-0
presenter=Meta-1

quiz=$work/quiz
mkdir -p "$quiz"
colours=(220,30,30 30,200,30 30,30,220 230,200,30 200,30,200 30,200,200)
for i in "${!colours[@]}"; do
  convert -size 800x600 "xc:rgb(${colours[i]})" -quality 95 "$quiz/$i.jpg"
done
# step: Space, and a new one of the pictures (the plain show shuffles them) shows in the middle
# of the room's monitor.
last=none
shows_a_new_picture() {
  local c i
  c=$(colour_on "$room" 640 400) || return 1
  for i in "${!colours[@]}"; do
    if near "$c" "${colours[i]}"; then [ "$i" != "$last" ] && last=$i && return 0; fi
  done
  return 1
}
step() {
  key space
  wait_until "a new picture on $room" shows_a_new_picture
}

start_program "$program"
open_folder_dialog
accept_folder "$quiz"
# Where the keyboard goes after the dialog is gnome_windows.sh's subject: here it is given to
# 設定 as a click on it would.
activate 設定
wait_until "the settings window to have the keyboard" is_focused 設定
start_plain_show
key F5
wait_until "the show full screen on $room" is_fullscreen_on Sorimbel "$room"
step
key p
wait_until "the presenter view full screen on $presenter" is_fullscreen_on 発表者ビュー "$presenter"
step

# The presenter's monitor goes: the show stays full screen and steps on, the view goes out of
# sight rather than over the show.
unplug_output "$presenter"
wait_until "the view out of sight" no_window 発表者ビュー
is_fullscreen_on Sorimbel "$room" || fail "the show left full screen: $(windows_json)"
alone_on "$room" Sorimbel || fail "the room sees more than the show: $(windows_json)"
# The keys reach the show, whichever window had them.
step

# It comes back: nothing moves by itself.
plug_output "$presenter" >/dev/null
sleep 2
no_window 発表者ビュー || fail "the view came back by itself: $(windows_json)"
is_fullscreen_on Sorimbel "$room" || fail "the monitor's return moved the show: $(windows_json)"
step

# One P shows the view on the monitor that came back, the room's left as it was; another
# closes it. (Where the keyboard then goes is gnome_windows.sh's subject: keys in the view act
# as in the show's window.)
shot "$room" "$work/before.png"
mark=$(mark_now)
key p
wait_until "the presenter view full screen on $presenter after one P" is_fullscreen_on 発表者ビュー "$presenter"
is_fullscreen_on Sorimbel "$room" || fail "the show's window moved: $(windows_json)"
unchanged_since "$room" "$work/before.png" || fail "the room's monitor changed when the view opened"
[ -z "$(shown_on_since "$mark" "$room" Sorimbel)" ] ||
  fail "another window was shown on the room's monitor, if only for a moment: $(shown_on_since "$mark" "$room" Sorimbel)"
step
key p
wait_until "the presenter view to close" no_window 発表者ビュー
is_fullscreen_on Sorimbel "$room" || fail "the show left full screen: $(windows_json)"
step

close_program
echo "PASS"
