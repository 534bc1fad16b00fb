#!/usr/bin/env bash
# The host's own parts of the presenter view on GNOME (GNOME Shell, native Wayland), the view
# full screen on the second monitor, as wayland_overview.sh on sway: the notes (Shift_JIS,
# UTF-8 with a BOM and without), the overview's jump, a question's number and Enter, the keys
# at a glance. The room's monitor, shot again and again all along, shows the show's pictures
# and nothing else, and the shell shows no other window on it, not for a moment.
# Usage: gnome_overview.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/gnome_lib.sh"
e2e_under_gnome 1280x800,1024x768 "$(realpath "$1")"
program=$1
room=Meta-0
presenter=Meta-1

quiz=$work/quiz
notes_quiz "$quiz"
start_program "$program"
open_folder_dialog
accept_folder "$quiz"
# Where the keyboard goes after the dialog is gnome_windows.sh's subject.
activate 設定
wait_until "the settings window to have the keyboard" is_focused 設定
start_plain_show
key F5
wait_until "the show full screen on $room" is_fullscreen_on Sorimbel "$room"
step "$room"
record_room "$room"
mark=$(mark_now)
key p
wait_until "the presenter view full screen on $presenter" is_fullscreen_on 発表者ビュー "$presenter"
# The room's window keeps the keyboard (gnome_windows.sh); the host works in the view.
focus 発表者ビュー
wait_until "the presenter view with the keyboard" is_focused 発表者ビュー

notes_beside_pictures "$room" "$presenter"
jumps_from_the_view "$room" "$presenter"
key_help_in_the_view "$room" "$presenter"
stop_recording_room
room_frames_only "$work"/refs/*.png
echo "shown after P (ms, window, monitor): $(placed_since "$mark" | tr '\n' ';')"
[ -z "$(shown_on_since "$mark" "$room" Sorimbel)" ] ||
  fail "another window was shown on the room's monitor, if only for a moment: $(shown_on_since "$mark" "$room" Sorimbel)"
alone_on "$room" Sorimbel || fail "another window is on the room's monitor: $(windows_json)"
close_program
echo "PASS"
