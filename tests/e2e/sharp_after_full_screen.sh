#!/usr/bin/env bash
# The way a show usually begins: ▼, F5 on the start card, a click some time later. The first
# picture must come sharp at once: the frame right after the click is the frame two seconds
# later, not a softer one that the full-size decode replaces afterwards.
# Usage: sharp_after_full_screen.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1200x24" "$(realpath "$1")"
program=$1

# Fine detail at the scale of the screen: grey noise in 4-pixel blocks, 4000 x 3000, shown at
# 1600 x 1200; a decode made for the window's size and scaled up loses most of it.
# Progressive, so that a larger decode made after the click takes long enough to be seen.
quiz=$work/quiz
mkdir -p "$quiz"
for name in a b; do
  convert -size 1000x750 xc:gray +noise Random -colorspace gray -filter point -resize 4000x3000 -interlace JPEG -quality 92 "$quiz/$name.jpg"
done

start_program "$program"
choose_folder "$quiz"
start_show
xdotool windowfocus --sync "$form1"
xdotool key F5
# No window manager runs here: do what one does for a window that asks for full screen.
sleep 1
xdotool windowmove --sync "$form1" 0 0 windowsize --sync "$form1" 1600 1200
full_screen() {
  eval "$(xdotool getwindowgeometry --shell "$form1")"
  [ "$WIDTH" = 1600 ] && [ "$HEIGHT" = 1200 ]
}
wait_until "full screen" full_screen
wait_until "the start card in full screen" shows "$form1" 10 600 $black
sleep 2

# mae A B: the mean difference of two screenshots, in grey levels (0..255).
mae() {
  # (compare's status says whether the two differ at all)
  { compare -metric MAE "$1" "$2" null: 2>&1 || true; } | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p' | awk '{printf "%.2f", $1 * 255}'
}
click "$form1" 800 600
# The first frame that is no longer the start card, looked for without a pause.
deadline=$((SECONDS + 30))
until level=$(region_level "$form1" 100x100+0+550 mean) && awk -v l="$level" 'BEGIN { exit !(l > 0.2) }'; do
  ((SECONDS < deadline)) || fail "timed out waiting for the first picture"
done
cp "$work/shot.png" "$work/first.png"
sleep 2
import -window "$form1" "$work/later.png"
difference=$(mae "$work/first.png" "$work/later.png")
echo "first frame against the frame 2 s later: $difference grey levels apart"
awk -v d="$difference" 'BEGIN { exit !(d < 1.0) }' || fail "the first picture was drawn softer and replaced later ($difference grey levels)"

# Out of full screen, the menu bar is back for the way out.
xdotool key Escape
sleep 0.5
exit_from_menu
echo "PASS"
