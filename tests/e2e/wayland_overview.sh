#!/usr/bin/env bash
# The host's own parts of the presenter view on Wayland (sway), with the view full screen on
# the second output: the notes beside the pictures (read as Shift_JIS, as UTF-8 with a BOM and
# without), the overview (G) whose arrows and Enter jump the show, a question's number and
# Enter, and the keys at a glance (?). The room's output, shot again and again all along,
# shows the show's pictures and nothing else, not in one frame.
# Usage: wayland_overview.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/wayland_lib.sh"
e2e_under_sway 1280x800,1024x768 "$(realpath "$1")"
program=$1
room=HEADLESS-1
presenter=HEADLESS-2

quiz=$work/quiz
notes_quiz "$quiz"
start_program "$program"
choose_folder "$quiz"
start_plain_show
# The view first, then F5: on a slow build, sway 1.7 sometimes keeps a view that goes full
# screen on the second output while the show is full screen on the first at its own 720x420
# (fullscreen in its tree, but that rect), which this test is not about.
key p
wait_until "the presenter view full screen on $presenter" is_fullscreen_on 発表者ビュー "$presenter"
wait_until "the show's window to keep the keyboard" is_focused Sorimbel
key F5
wait_until "the show full screen on $room" is_fullscreen_on Sorimbel "$room"
step "$room"
record_room "$room"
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
