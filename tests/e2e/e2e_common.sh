# What both kinds of end-to-end test share, whatever the display system: waiting, and
# reading and comparing the colours of screenshots. Sourced by e2e_lib.sh and wayland_lib.sh,
# which define `fail`.

# wait_until DESCRIPTION COMMAND...: retries COMMAND until it succeeds, for at most 30 s.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + 30))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.1
  done
}

# pixel_of FILE X Y: "r,g,b" of that pixel of an image file.
pixel_of() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
    sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# near "r,g,b" "r,g,b": the colours differ by at most 24 in each channel (JPEG is lossy).
near() {
  local a b i
  IFS=, read -ra a <<<"$1"
  IFS=, read -ra b <<<"$2"
  [ ${#a[@]} -eq 3 ] || return 1
  for i in 0 1 2; do
    (( ${a[i]} - ${b[i]} <= 24 && ${b[i]} - ${a[i]} <= 24 )) || return 1
  done
}

# near_any "r,g,b" COLOUR...: near one of the colours.
near_any() {
  local colour
  for colour in "${@:2}"; do
    near "$1" "$colour" && return 0
  done
  return 1
}

# The sample quiz's colours (examples/make_quiz.sh), in name order: 00_title, 01_q, 02_a, 03_q,
# 04_a, 05_q, 06_a.
quiz_colours=(27,94,32 13,71,161 183,28,28 74,20,140 230,81,0 0,96,100 130,119,23)

# quiz_picture "r,g,b": the number of the sample picture of that colour.
quiz_picture() {
  local i
  for i in "${!quiz_colours[@]}"; do
    near "$1" "${quiz_colours[i]}" && { echo "$i"; return 0; }
  done
  return 1
}

# expect_title_then_pairs SHOWN...: the sample quiz as タイトルあり and 答あり show it: the title
# (picture 0) first, then each question (odd) directly followed by its answer.
expect_title_then_pairs() {
  local shown=("$@") k q
  [ "${shown[0]}" = 0 ] || fail "the title picture is not first: ${shown[*]}"
  for ((k = 1; k + 1 < ${#shown[@]}; k += 2)); do
    q=${shown[k]}
    ((q % 2 == 1)) || fail "step $((k + 1)) is not a question: ${shown[*]}"
    [ "${shown[k + 1]}" = $((q + 1)) ] || fail "question $q is not followed by its answer: ${shown[*]}"
  done
}

# For the Wayland desktops' libraries, which give `window` and `colour_on`:
# picture_on OUTPUT X Y: the number of the sample picture whose colour is at that point.
picture_on() {
  local c
  c=$(colour_on "$1" "$2" "$3") && quiz_picture "$c"
}
# shows_other_than PICTURE OUTPUT X Y: another picture is there; it goes into `now`.
shows_other_than() {
  now=$(picture_on "$2" "$3" "$4") && [ "$now" != "$1" ]
}
# step OUTPUT: Space, and the picture that then shows on OUTPUT goes into `shown`. The 4:3
# pictures are fitted with bars at the sides: (w/2, 40) is in the picture, clear of its text.
shown=()
last=none
step() {
  local x
  x=$(($(window w Sorimbel) / 2))
  key space
  wait_until "picture $((${#shown[@]} + 1))" shows_other_than "$last" "$1" "$x" 40
  last=$now
  shown+=("$last")
}

# For the Wayland desktops' libraries, which give `key`, `shift_tab`, `no_window` and
# `is_focused`, all keyboard-driven as a user without a mouse works:
# tick_both_and_start: from フォルダ指定 (where the focus is after the dialog), ticks 答あり and
# タイトルあり and presses ▼.
tick_both_and_start() {
  key Tab Tab space Tab space
  shift_tab
  shift_tab
  key space
  wait_until "the settings window to hide" no_window 設定
  wait_until "the main window to have the keyboard" is_focused Sorimbel
}

# start_plain_show: from フォルダ指定 (where the focus is after the dialog), ▼ with neither
# option; waits until the main window has the keyboard.
start_plain_show() {
  key Tab space
  wait_until "the settings window to hide" no_window 設定
  wait_until "the main window to have the keyboard" is_focused Sorimbel
}
