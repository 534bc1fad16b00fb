#!/usr/bin/env bash
# Makes the guides' pictures from the sample quiz (examples/quiz) with the real program under
# its own X server: 設定 with the quiz listed and both options ticked, the quiz's title on
# screen, and the presenter view. Run it again after any change to the windows.
# Usage: docs/make_pictures.sh PATH_TO_SORIMBEL [OUT_DIR]   (OUT_DIR defaults to docs/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")" "$(realpath -m "${2:-$here}")"
program=$1 out=$2
mkdir -p "$out"

# shot WINDOW NAME: the window as it is on screen, as a small PNG.
shot() {
  import -window "$1" "$work/$2.png"
  convert "$work/$2.png" -strip +dither -colors 64 -define png:compression-level=9 "PNG8:$out/$2.png"
  echo "$out/$2.png"
}

start_program "$program"
choose_folder "$here/../examples/quiz"
click "$form2" 30 296   # タイトルあり
click "$form2" 174 296  # 答あり
sleep 0.3               # the ticks painted
shot "$form2" settings

start_show
click "$form1" $centre_x $centre_y
# The title picture comes first; its background is green (examples/make_quiz.sh).
wait_until "the title picture" shows "$form1" 10 $((menu + 10)) 27,94,32
shot "$form1" quiz

xdotool windowfocus --sync "$form1"
xdotool key p
wait_until "the presenter view" visible_window 発表者ビュー
presenter=$(visible_window 発表者ビュー)
wait_until "the picture in the presenter view" bash -c "xwininfo -id $presenter | grep -q 'Map State: IsViewable'"
sleep 1  # the next picture decoded ahead and drawn small
shot "$presenter" presenter

exit_from_menu
