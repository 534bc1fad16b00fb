#!/usr/bin/env bash
# Makes the guides' pictures from the sample quiz (examples/quiz) with the real program under
# its own X server: 設定 with the quiz listed and both options ticked, the quiz's title on
# screen, the presenter view, and the presenter view during a quiz round (a countdown, the
# question's number and the host's notes), and the room's picture behind the tiles of a
# reveal. Run it again after any change to the windows.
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

# A round: the sample quiz with notes for the host, 答あり, the numbers on, the first question
# with its countdown running.
round=$work/round
mkdir -p "$round"
cp "$here/../examples/quiz/"0[1-6]_*.jpg "$round/"
note() { printf '%s\n' "${@:2}" >"$round/$1.txt"; }
note 01_q "「日本でいちばん高い山は？」と読み上げる。" "山の名前だけで正解。"
note 02_a "富士山、標高 3776 m。" "出典: 国土地理院"
note 03_q "「日本でいちばん長い川は？」と読み上げる。"
note 04_a "信濃川、長さ 367 km。" "出典: 国土交通省"
note 05_q "「日本でいちばん大きい湖は？」と読み上げる。"
note 06_a "琵琶湖、面積およそ 670 km²。"
start_program "$program"
choose_folder "$round"
click "$form2" 174 296  # 答あり
start_show
xdotool windowfocus --sync "$form1"
xdotool key p
wait_until "the presenter view" visible_window 発表者ビュー
presenter=$(visible_window 発表者ビュー)
wait_until "the presenter view mapped" bash -c "xwininfo -id $presenter | grep -q 'Map State: IsViewable'"
xdotool windowfocus --sync "$form1"
xdotool key n
click "$form1" $centre_x $centre_y
# The questions' backgrounds (examples/make_quiz.sh), below the number's corner.
wait_until "the first question" shows "$form1" 100 $((menu + 580)) 13,71,161 74,20,140 0,96,100
xdotool key t
sleep 2.3  # the countdown at 28, the next picture and its note drawn
shot "$presenter" round

exit_from_menu

# Guess the picture: the first question of the sample quiz behind tiles, at the second stage.
start_program "$program"
choose_folder "$here/../examples/quiz"
start_show
click "$form1" $centre_x $centre_y
xdotool windowfocus --sync "$form1"
xdotool key Menu q v t  # クイズ, 見せ方, タイル
xdotool key r
click "$form1" $centre_x $centre_y
sleep 0.5  # the second stage made and drawn
shot "$form1" reveal

exit_from_menu
