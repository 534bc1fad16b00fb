#!/usr/bin/env bash
# Guess the picture on GNOME (GNOME Shell, native Wayland), two monitors, as wayland_reveal.sh
# on sway but by screenshots alone: the reveal round (Shift+R) with the presenter view full
# screen on the second monitor. At each of the zoom's stages the room's monitor shows the stage
# and the view mirrors it and shows the whole picture beside it; F5 keeps it covered, a back
# step goes one stage back, the last stage is whole; the next question comes covered, and R
# shows it whole at once.
# Usage: gnome_reveal.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/gnome_lib.sh"
e2e_under_gnome 1280x800,1024x768 "$(realpath "$1")"
program=$1
room=Meta-0
presenter=Meta-1

quiz=$work/quiz
reveal_quiz "$quiz"
start_program "$program"
open_folder_dialog
accept_folder "$quiz"
activate 設定
wait_until "the settings window to have the keyboard" is_focused 設定
start_plain_show
key p
wait_until "the presenter view full screen on $presenter" is_fullscreen_on 発表者ビュー "$presenter"
wait_until "the show's window to keep the keyboard" is_focused Sorimbel
shift_key r
reveal_round "$room" "$presenter"
echo "revealed: ${revealed[*]}"
alone_on "$room" Sorimbel || fail "another window is on the room's monitor: $(windows_json)"
close_program
echo "PASS"
