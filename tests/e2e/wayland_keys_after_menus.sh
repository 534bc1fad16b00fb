#!/usr/bin/env bash
# On Wayland (sway): the menus leave the show its keys. After ファイル in the menu bar was
# clicked open and closed with Esc, and the picture's menu by the right button, F5 takes the
# show full screen and Esc (a remote's "stop" button) out of it again, as the compositor sees
# it; Space still steps and opens no menu; and Esc leaves full screen after the picture's menu
# was used in full screen.
# Usage: wayland_keys_after_menus.sh PATH_TO_SORIMBEL PATH_TO_VIRTUAL_POINTER
set -euo pipefail
source "$(dirname "$0")/wayland_lib.sh"
e2e_under_sway 1280x800 "$(realpath "$1")" "$(realpath "$2")"
program=$1
pointer=$2
screen=HEADLESS-1

quiz=$work/quiz
mkdir -p "$quiz"
for colour in 220,30,30 30,200,30 30,30,220; do
  convert -size 800x600 "xc:rgb($colour)" -quality 95 "$quiz/$colour.jpg"
done

# The program's requests and events are logged: the test sees its menus (popups) come and go,
# and the pointer reach it.
start_program "$program" WAYLAND_DEBUG=client
start_pointer "$pointer"
choose_folder "$quiz"
start_plain_show

count() { grep -cE -- "$1" "$work/program.log" || true; }
popups_made() { count '-> xdg_surface@[0-9]+\.get_popup\('; }
popups_gone() { count '-> xdg_popup@[0-9]+\.destroy\('; }
pointer_events() { count 'wl_pointer@[0-9]+\.(enter|motion)\('; }
more_than() { (($("$1") > $2)); }
# point_at X Y: the pointer there (in the layout), once the program has heard of it; a pixel
# aside when it is there already, as a pointer that does not move tells the program nothing.
pointed=
point_at() {
  local x=$1 before
  [ "$pointed" != "$x,$2" ] || x=$((x + 1))
  pointed=$x,$2
  before=$(pointer_events)
  point "$x" "$2"
  wait_until "the pointer over the window" more_than pointer_events "$before"
}
# open_and_close_menu WHAT X Y BUTTON: a click ("" or "right") there opens a menu, and Esc
# closes it.
open_and_close_menu() {
  local made gone
  point_at "$2" "$3"
  made=$(popups_made)
  gone=$(popups_gone)
  echo "click $4" >&9
  wait_until "$1" more_than popups_made "$made"
  key Escape
  wait_until "Esc to close $1" more_than popups_gone "$gone"
}
menus_open() { (($(popups_made) > $(popups_gone))); }
# The picture's centre in the layout, whatever the window's size now.
centre_x() { echo $(($(window x Sorimbel) + $(window w Sorimbel) / 2)); }
centre_y() { echo $(($(window y Sorimbel) + $(window h Sorimbel) / 2)); }
picture_now() { colour_on "$screen" "$(centre_x)" "$(centre_y)"; }
shows_other_than() {
  local c
  c=$(picture_now) && near_any "$c" 220,30,30 30,200,30 30,30,220 && ! near "$c" "$1"
}

key space
wait_until "the first picture" shows_other_than $black
first=$(picture_now)

# ファイル sits at the left of the menu bar, above the 612 pixels of the picture area.
menu=$(($(window h Sorimbel) - 612))
open_and_close_menu "ファイル's menu" $(($(window x Sorimbel) + 30)) $(($(window y Sorimbel) + menu / 2)) ""
open_and_close_menu "the picture's menu" "$(centre_x)" "$(centre_y)" right
key F5
wait_until "F5 to take the show full screen" is_fullscreen_on Sorimbel "$screen"
key Escape
wait_until "Esc to leave full screen after the menus" not_fullscreen Sorimbel

# The show's keys reach it still: Space steps, in full screen as well.
key F5
wait_until "F5 to take the show full screen again" is_fullscreen_on Sorimbel "$screen"
key space
wait_until "Space to step after the menus" shows_other_than "$first"
menus_open && fail "Space opened a menu"

# The picture's menu used in full screen.
open_and_close_menu "the picture's menu in full screen" "$(centre_x)" "$(centre_y)" right
key Escape
wait_until "Esc to leave full screen after the picture's menu" not_fullscreen Sorimbel

close_program
echo "PASS"
