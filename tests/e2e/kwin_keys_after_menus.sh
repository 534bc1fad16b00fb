#!/usr/bin/env bash
# On KDE's compositor (KWin), as wayland_keys_after_menus.sh on sway: the menus leave the show
# its keys. After ファイル in the menu bar was clicked open and closed with Esc, and the
# picture's menu by the right button, F5 takes the show full screen and Esc out of it again,
# as KWin sees it; Space still steps and opens no menu; and Esc leaves full screen after the
# picture's menu was used in full screen.
# Usage: kwin_keys_after_menus.sh PATH_TO_SORIMBEL KWIN_HELPERS_FOLDER
set -euo pipefail
source "$(dirname "$0")/kwin_lib.sh"
e2e_under_kwin "${2:-}" "$(realpath "$1")"
program=$1

quiz=$work/quiz
menus_quiz "$quiz"
start_program "$program" WAYLAND_DEBUG=client
choose_folder "$quiz"
start_plain_show
keys_after_menus Virtual-0
close_program
echo "PASS"
