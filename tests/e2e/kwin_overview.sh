#!/usr/bin/env bash
# The host's own parts of the presenter view on KDE's compositor (KWin), the view full screen
# on the second output, as wayland_overview.sh on sway: the notes (Shift_JIS, UTF-8 with a BOM
# and without), the overview's jump, a question's number and Enter, the keys at a glance. The
# room's output, shot again and again all along, shows the show's pictures and nothing else.
# Usage: kwin_overview.sh PATH_TO_SORIMBEL KWIN_HELPERS_FOLDER
set -euo pipefail
source "$(dirname "$0")/kwin_lib.sh"
e2e_under_kwin "${2:-}" "$(realpath "$1")"
program=$1
room=Virtual-0
presenter=Virtual-1

quiz=$work/quiz
notes_quiz "$quiz"
start_program "$program"
choose_folder "$quiz"
start_plain_show
key F5
wait_until "the show full screen on $room" is_fullscreen_on Sorimbel "$room"
step "$room"
record_room "$room"
key p
wait_until "the presenter view full screen on $presenter" is_fullscreen_on 発表者ビュー "$presenter"
# The room's window keeps the keyboard (kwin_windows.sh); the host works in the view.
wait_until "the show's window to keep the keyboard" is_focused Sorimbel
focus 発表者ビュー
wait_until "the presenter view with the keyboard" is_focused 発表者ビュー

notes_beside_pictures "$room" "$presenter"
jumps_from_the_view "$room" "$presenter"
key_help_in_the_view "$room" "$presenter"
stop_recording_room
room_frames_only "$work"/refs/*.png
alone_on "$room" Sorimbel || fail "another window is on the room's output: $(windows_json)"
close_program
echo "PASS"
