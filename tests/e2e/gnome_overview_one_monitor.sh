#!/usr/bin/env bash
# One monitor on GNOME, the show full screen on it, as wayland_overview_one_output.sh on sway:
# the presenter view is out of sight, and G, Tab, digits, ? and F1 change nothing the room
# sees, not in one frame; the shell shows no other window on it, not for a moment.
# Usage: gnome_overview_one_monitor.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/gnome_lib.sh"
e2e_under_gnome 1280x800 "$(realpath "$1")"
program=$1
screen=Meta-0

quiz=$work/quiz
notes_quiz "$quiz"
start_program "$program"
open_folder_dialog
accept_folder "$quiz"
# Where the keyboard goes after the dialog is gnome_windows.sh's subject.
activate 設定
wait_until "the settings window to have the keyboard" is_focused 設定
start_plain_show
key p
wait_until "the presenter view as a window" has_window 発表者ビュー
# The keyboard goes on stepping the show whichever window the shell gave it to.
activate Sorimbel
wait_until "the show's window with the keyboard" is_focused Sorimbel
key F5
wait_until "the show full screen" is_fullscreen_on Sorimbel "$screen"
wait_until "the presenter view to make way" no_window 発表者ビュー
step "$screen"
mark=$(mark_now)
keys_of_the_view_change_nothing "$screen"
[ -z "$(shown_on_since "$mark" "$screen" Sorimbel)" ] ||
  fail "another window was shown on the monitor, if only for a moment: $(shown_on_since "$mark" "$screen" Sorimbel)"
close_program
echo "PASS"
