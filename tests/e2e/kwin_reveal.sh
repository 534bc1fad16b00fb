#!/usr/bin/env bash
# Guess the picture on KDE's compositor (KWin), two outputs, as wayland_reveal.sh
# on sway but by screenshots alone: the reveal round (Shift+R) with the presenter view full
# screen on the second output. At each of the zoom's stages the room's output shows the stage
# and the view mirrors it and shows the whole picture beside it; F5 keeps it covered, a back
# step goes one stage back, the last stage is whole; the next question comes covered, and R
# shows it whole at once.
# Usage: kwin_reveal.sh PATH_TO_SORIMBEL KWIN_HELPERS_FOLDER
set -euo pipefail
source "$(dirname "$0")/kwin_lib.sh"
e2e_under_kwin "${2:-}" "$(realpath "$1")"
program=$1
room=Virtual-0
presenter=Virtual-1

quiz=$work/quiz
reveal_quiz "$quiz"
start_program "$program"
choose_folder "$quiz"
start_plain_show
key p
wait_until "the presenter view full screen on $presenter" is_fullscreen_on 発表者ビュー "$presenter"
wait_until "the show's window to keep the keyboard" is_focused Sorimbel
shift_key r
reveal_round "$room" "$presenter"
echo "revealed: ${revealed[*]}"
alone_on "$room" Sorimbel || fail "another window is on the room's output: $(windows_json)"
close_program
echo "PASS"
