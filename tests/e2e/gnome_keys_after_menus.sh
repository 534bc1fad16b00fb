#!/usr/bin/env bash
# On GNOME (GNOME Shell, native Wayland), as wayland_keys_after_menus.sh on sway: the menus
# leave the show its keys. After ファイル in the menu bar was clicked open and closed with Esc,
# and the picture's menu by the right button, F5 takes the show full screen and Esc out of it
# again, as the shell sees it; Space still steps and opens no menu; and Esc leaves full screen
# after the picture's menu was used in full screen.
# Usage: gnome_keys_after_menus.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/gnome_lib.sh"
e2e_under_gnome 1280x800 "$(realpath "$1")"
program=$1

quiz=$work/quiz
menus_quiz "$quiz"
start_program "$program" WAYLAND_DEBUG=client
open_folder_dialog
accept_folder "$quiz"
# Where the keyboard goes after the dialog is gnome_windows.sh's subject.
activate 設定
wait_until "the settings window to have the keyboard" is_focused 設定
start_plain_show
keys_after_menus Meta-0
close_program
echo "PASS"
