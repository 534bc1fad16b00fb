#!/usr/bin/env bash
# One output on Wayland (sway), the show full screen on it: the presenter view is out of sight,
# and so are its overview, its question numbers and its keys at a glance. G, Tab, digits, ? and
# F1 change nothing the room sees, not in one frame, and Enter steps the show as before.
# Usage: wayland_overview_one_output.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/wayland_lib.sh"
e2e_under_sway 1280x800 "$(realpath "$1")"
program=$1
screen=HEADLESS-1

quiz=$work/quiz
notes_quiz "$quiz"
start_program "$program"
choose_folder "$quiz"
start_plain_show
key p
wait_until "the presenter view as a window" has_window 発表者ビュー
key F5
wait_until "the show full screen" is_fullscreen_on Sorimbel "$screen"
wait_until "the presenter view to make way" no_window 発表者ビュー
step "$screen"
keys_of_the_view_change_nothing "$screen"
close_program
echo "PASS"
