#!/usr/bin/env bash
# On Wayland (sway): the menus leave the show its keys. After ファイル in the menu bar was
# clicked open and closed with Esc, and the picture's menu by the right button, F5 takes the
# show full screen and Esc (a remote's "stop" button) out of it again, as the compositor sees
# it; Space still steps and opens no menu; and Esc leaves full screen after the picture's menu
# was used in full screen (`keys_after_menus`, told alike on GNOME and KWin).
# Usage: wayland_keys_after_menus.sh PATH_TO_SORIMBEL PATH_TO_VIRTUAL_POINTER
set -euo pipefail
source "$(dirname "$0")/wayland_lib.sh"
e2e_under_sway 1280x800 "$(realpath "$1")" "$(realpath "$2")"
program=$1
pointer=$2

quiz=$work/quiz
menus_quiz "$quiz"
start_program "$program" WAYLAND_DEBUG=client
start_pointer "$pointer"
choose_folder "$quiz"
start_plain_show
keys_after_menus HEADLESS-1
close_program
echo "PASS"
