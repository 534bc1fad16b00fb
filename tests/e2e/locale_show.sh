#!/usr/bin/env bash
# The program in locales other than the test's own: the C locale (no UTF-8 at all), and
# Japanese when that locale can be made. Each run picks a folder of pictures with Japanese
# names, shows the Japanese cards and the pictures, and ends from the menu. (The folder's own
# name is ASCII: xdotool cannot type Japanese reliably.)
# Usage: locale_show.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")"
program=$1

quiz=$work/quiz
mkdir -p "$quiz"
solid_jpeg "$quiz/01_赤.jpg" $red 320x240
solid_jpeg "$quiz/02_青.JPG" $blue 320x240

# run_quiz ENV_ARGS...: the whole show with the program started under `env ENV_ARGS...`.
run_quiz() {
  start_program "$program" "$@"
  choose_folder "$quiz"
  start_show
  has_light_pixels "$form1" 580x60+199+$((menu + 288)) || fail "$*: no text on the start card"
  click "$form1" $centre_x $centre_y
  wait_until "$*: the first picture" shows "$form1" $centre_x $centre_y $red $blue
  local second=$red
  shows "$form1" $centre_x $centre_y $red && second=$blue
  # Waiting for the other colour also keeps the clicks apart: two quick ones are a double-click.
  click "$form1" $centre_x $centre_y
  wait_until "$*: the second picture" shows "$form1" $centre_x $centre_y "$second"
  click "$form1" $centre_x $centre_y
  wait_until "$*: the end card" shows "$form1" 10 $((menu + 10)) $black
  has_light_pixels "$form1" 300x60+307+$((menu + 288)) || fail "$*: no text on the end card"
  wait_until "$*: the settings window to return" visible_window 設定
  exit_from_menu
  echo "ok: $*"
}

run_quiz -u LC_ALL -u LC_CTYPE -u LANGUAGE LANG=C

# Japanese, compiled into a folder of our own: the machine's locales are left alone. Without
# it the test has not run its case, so it says skipped rather than passed.
mkdir -p "$work/locale"
if ! command -v localedef >/dev/null ||
  ! localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null; then
  echo "the ja_JP.UTF-8 locale cannot be made here (localedef, locales): skipped"
  exit 77
fi
run_quiz LOCPATH="$work/locale" LC_ALL=ja_JP.UTF-8
echo "PASS"
