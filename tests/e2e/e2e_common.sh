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

# For the Wayland desktops' libraries, which give `shot`, `colour_on`, `key` and `focus`: the
# host's own parts of the presenter view (the overview, the notes, the keys at a glance), and
# the room's output, which never shows any of them.

# A host note, in Japanese as a host writes it.
host_note='答：富士山（３７７６ｍ）
出典：国土地理院の資料より'
# notes_quiz DIR: pictures 1.jpg to 4.jpg in the sample quiz's colours 1 to 4 (so that
# `picture_on` names them by their number); 1 to 3 have the same note beside them, written by
# three editors: in Shift_JIS (CP932), in UTF-8 with a BOM, and in UTF-8 without; 4 has none.
notes_quiz() {
  local i
  mkdir -p "$1"
  for i in 1 2 3 4; do convert -size 800x600 "xc:rgb(${quiz_colours[i]})" -quality 95 "$1/$i.jpg"; done
  printf '%s\n' "$host_note" | iconv -f UTF-8 -t CP932 >"$1/1.txt"
  ! iconv -f UTF-8 -t UTF-8 <"$1/1.txt" >/dev/null 2>&1 || fail "the CP932 note is valid UTF-8: it tests nothing"
  { printf '\xef\xbb\xbf'; printf '%s\n' "$host_note"; } >"$1/2.txt"
  printf '%s\n' "$host_note" >"$1/3.txt"
}

# view_part SHOT X Y W H: the geometry ("WxH+X+Y") of a part of the presenter view, placed at
# (X, Y, W, H) in the view's designed 720x420, in SHOT, a shot of the output the view fills:
# the parts grow with the view and keep centred (PresenterWindow::Lay).
view_part() {
  local size
  size=$(identify -format '%w %h' "$1") || return 1
  awk -v size="$size" -v x="$2" -v y="$3" -v w="$4" -v h="$5" 'BEGIN {
    split(size, s, " "); scale = s[1] / 720; if (s[2] / 420 < scale) scale = s[2] / 420; if (scale < 1) scale = 1
    ox = int((s[1] - int(720 * scale + 0.5)) / 2); oy = int((s[2] - int(420 * scale + 0.5)) / 2)
    printf "%dx%d+%d+%d\n", int(w * scale + 0.5), int(h * scale + 0.5), ox + int(x * scale + 0.5), oy + int(y * scale + 0.5) }'
}
# The view's parts while a show has notes: the room's picture, and the note under it.
view_now_with_notes=(10 10 480 280)
view_now_note=(10 298 480 112)

# view_mirrors OUTPUT PICTURE: the presenter view on OUTPUT shows the sample picture PICTURE as
# the one on screen; the shot stays in $work/view.png.
view_mirrors() {
  local part x y w h
  shot "$1" "$work/view.png" || return 1
  part=$(view_part "$work/view.png" "${view_now_with_notes[@]}") || return 1
  IFS='x+' read -r w h x y <<<"$part"
  [ "$(quiz_picture "$(pixel_of "$work/view.png" $((x + w / 2)) $((y + h / 2)))")" = "$2" ]
}
# note_pane OUTPUT PICTURE FILE: once the view on OUTPUT shows PICTURE as the one on screen,
# its note pane as drawn, into FILE.
note_pane() {
  wait_until "picture $2 in the presenter view" view_mirrors "$1" "$2"
  # The note is set with the picture; a moment for the view to have drawn both.
  sleep 0.5
  shot "$1" "$work/view.png" || fail "no shot of $1"
  convert "$work/view.png" -crop "$(view_part "$work/view.png" "${view_now_note[@]}")" +repage "$3"
}
same_image() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# The overview's own colour, over the whole view (PresenterOverview); and the keys' colour in
# the keys at a glance (KeyHelp), which nothing else in the view draws.
overview_colour=28,36,48
overview_on() { shows_on "$1" 2 2 "$overview_colour"; }
no_overview_on() { ! overview_on "$1"; }
key_help_on() {
  local count
  shot "$1" "$work/help.png" || return 1
  count=$(convert "$work/help.png" -alpha off -fuzz 12% -fill black +opaque 'rgb(255,220,120)' \
    -fill white -opaque 'rgb(255,220,120)' -format '%[fx:int(mean*w*h)]' info:) || return 1
  ((count > 200))
}
no_key_help_on() { ! key_help_on "$1"; }

# record_room OUTPUT: shots of OUTPUT one after another, as fast as the desktop makes them, into
# $work/room/, until stop_recording_room (or the end of the test, which takes $work away). A
# library whose shots go through one helper gives the recorder its own (`own_shots`).
record_room() {
  mkdir -p "$work/room"
  rm -f "$work/room.stop"
  (
    if declare -F own_shots >/dev/null; then own_shots; fi
    n=0
    while [ -d "$work/room" ] && [ ! -e "$work/room.stop" ]; do
      if shot "$1" "$work/room/$(printf %06d "$n").png" 2>/dev/null; then n=$((n + 1)); fi
    done
  ) &
  room_recorder=$!
}
# stop_recording_room: once three more shots are made, so that what the last key did is in
# them however slowly a busy desktop makes them.
room_shots() { find "$work/room" -name '*.png' | wc -l; }
stop_recording_room() {
  local made
  made=$(room_shots)
  wait_until "three more shots of the room's output" eval '(($(room_shots) >= made + 3))'
  touch "$work/room.stop"
  wait "$room_recorder" || true
}
# room_frames_only REFERENCE...: every frame recorded is, to the pixel, one of the REFERENCE
# shots of the room's output (each of the show's pictures as it shows them).
room_frames_only() {
  local frames signatures frame signature
  frames=$(room_shots)
  signatures=$(identify -format '%#\n' "$@") || fail "the reference shots are not readable"
  while read -r frame signature; do
    if ! grep -qx "$signature" <<<"$signatures"; then
      cp "$frame" "${TMPDIR:-/tmp}/sorimbel-e2e-failure-room-frame.png"
      fail "the room's output showed something other than the show's pictures in $(basename "$frame") of $frames shots (at ${TMPDIR:-/tmp}/sorimbel-e2e-failure-room-frame.png)"
    fi
  done < <(identify -format '%d/%f %#\n' "$work"/room/*.png)
  echo "the room's output: $frames shots, each one of the show's pictures"
}

# The story of the host's parts, told alike on every desktop; the keyboard is the presenter
# view's, full screen on PRESENTER, the show full screen on ROOM, on the show's first picture.
# notes_beside_pictures ROOM PRESENTER: steps through the show of `notes_quiz`, keeping a shot
# of each picture on ROOM in $work/refs/ (for room_frames_only) and the note pane the view
# draws beside it; the notes read alike in each encoding, and the view shows them.
notes_beside_pictures() {
  local k
  mkdir -p "$work/refs"
  for k in 1 2 3 4; do
    ((k == 1)) || step "$1"
    shot "$1" "$work/refs/${shown[k - 1]}.png" || fail "no shot of $1"
    note_pane "$2" "${shown[k - 1]}" "$work/note-${shown[k - 1]}.png"
  done
  echo "shown: ${shown[*]}"
  same_image "$work/note-1.png" "$work/note-3.png" || fail "the Shift_JIS note does not read as the UTF-8 one"
  same_image "$work/note-2.png" "$work/note-3.png" || fail "the note with a BOM does not read as the one without"
  ! same_image "$work/note-3.png" "$work/note-4.png" || fail "the view shows no note beside the pictures that have one"
}
# jumps_from_the_view ROOM PRESENTER: from the last of the four pictures, the overview (G)
# opens in the view, two to the left and Enter take the room to the second picture; 4 and
# Enter to question 4 (in a plain show every picture is a question); G, Home and Enter to the
# first.
jumps_from_the_view() {
  local x
  x=$(($(window w Sorimbel) / 2))
  key g
  wait_until "the overview in the presenter view" overview_on "$2"
  key Left Left Return
  wait_until "the jump to the second picture" shows_other_than "${shown[3]}" "$1" "$x" 40
  [ "$now" = "${shown[1]}" ] || fail "the overview's jump went to picture $now, not ${shown[1]}"
  wait_until "the overview to close" no_overview_on "$2"
  key 4 Return
  wait_until "the jump to question 4" shows_other_than "${shown[1]}" "$1" "$x" 40
  [ "$now" = "${shown[3]}" ] || fail "question 4 is picture ${shown[3]}, not $now"
  key g Home Return
  wait_until "the jump to the first picture" shows_other_than "${shown[3]}" "$1" "$x" 40
  [ "$now" = "${shown[0]}" ] || fail "the overview's first tile went to picture $now, not ${shown[0]}"
}
# key_help_in_the_view ROOM PRESENTER: ? opens the keys at a glance over the view and ? closes
# them; F1 opens them and Esc closes them, leaving the show full screen.
key_help_in_the_view() {
  no_key_help_on "$2" || fail "the keys at a glance are open before ?"
  key question
  wait_until "the keys at a glance in the view" key_help_on "$2"
  key question
  wait_until "the keys at a glance to close" no_key_help_on "$2"
  key F1
  wait_until "the keys at a glance by F1" key_help_on "$2"
  key Escape
  wait_until "the keys at a glance to close by Esc" no_key_help_on "$2"
  is_fullscreen_on Sorimbel "$1" || fail "Esc took the show out of full screen with the keys at a glance open"
}
# keys_of_the_view_change_nothing SCREEN: the show full screen on the only screen, where the
# view is out of sight: G, Tab, digits, ? and F1 change nothing on SCREEN (recorded meanwhile),
# and Enter after a number is the step it always is there: the next picture, not question 1
# (the one on screen).
keys_of_the_view_change_nothing() {
  shot "$1" "$work/picture.png" || fail "no shot of $1"
  record_room "$1"
  key g 2 Tab
  key question F1 3 4
  sleep 1
  no_window 発表者ビュー || fail "the presenter view came over the full-screen picture: $(windows_json)"
  unchanged_since "$1" "$work/picture.png" || fail "the keys for the presenter view changed the room's picture"
  key 1 Return
  wait_until "the next picture" shows_other_than "$last" "$1" $(($(window w Sorimbel) / 2)) 40
  shot "$1" "$work/second.png" || fail "no shot of $1"
  stop_recording_room
  room_frames_only "$work/picture.png" "$work/second.png"
  alone_on "$1" Sorimbel || fail "another window is on the output: $(windows_json)"
}

# For the Wayland desktops' libraries, which give `shot`, `key`, `shift_key` and `window`:
# guess the picture, a zoom revealed stage by stage, the room's output against the presenter
# view's.

# reveal_quiz DIR: pictures 1.jpg to 4.jpg of grey squares drawn by chance (the zoom's stages
# look unlike each other), each with squares of its own colour in its four corners: the whole
# picture shows them, and no stage of a zoom on the centre does (even 2× shows only its middle
# half). The presenter view marks what the room does not see yet with a dark veil, so there
# the corners come darker (`veiled`).
reveal_colours=(255,0,0 0,255,0 0,0,255 255,0,255)
reveal_quiz() {
  local i
  mkdir -p "$1"
  for i in 1 2 3 4; do
    convert -seed "$i" -size 16x12 xc:gray50 +noise Random -colorspace Gray -colorspace sRGB -type TrueColor \
      -scale '800x600!' -fill "rgb(${reveal_colours[i - 1]})" -draw 'rectangle 0,0 119,89' \
      -draw 'rectangle 680,0 799,89' -draw 'rectangle 0,510 119,599' -draw 'rectangle 680,510 799,599' \
      -quality 95 "$1/$i.jpg"
  done
}
veiled() {
  local c
  IFS=, read -ra c <<<"$1"
  echo "$((c[0] * 105 / 255)),$((c[1] * 105 / 255)),$((c[2] * 105 / 255))"
}
# colour_count FILE COLOUR [GEOMETRY]: how many pixels of FILE (or of that part of it) are
# near COLOUR.
colour_count() {
  convert "$1" ${3:+-crop "$3" +repage} -alpha off -fuzz 10% -fill black +opaque "rgb($2)" \
    -fill white -opaque "rgb($2)" -format '%[fx:int(mean*w*h)]' info:
}
# corners_of FILE [veiled] [GEOMETRY]: the number of the picture whose corners FILE shows
# (veiled: as the presenter view marks them), or nothing. A few hundred pixels are enough
# for the smallest window; a stage shows none.
corners_of() {
  local i colour
  for i in 1 2 3 4; do
    colour=${reveal_colours[i - 1]}
    [ "${2:-}" = veiled ] && colour=$(veiled "$colour")
    (($(colour_count "$1" "$colour" "${3:-}") >= 300)) && { echo "$i"; return 0; }
  done
  return 0
}
# like FILE FILE: the same picture, but for a zoom made sharp meanwhile (at most 5 % of the
# pixels differ by more than a tenth; one stage and the next differ in a fifth or more).
like() {
  local differing total
  differing=$(compare -fuzz 10% -metric AE "$1" "$2" null: 2>&1) || [ -n "$differing" ] || return 1
  total=$(identify -format '%[fx:w*h]' "$1") || return 1
  # ImageMagick writes large counts in exponent notation.
  awk -v d="$differing" -v t="$total" 'BEGIN { exit !(d * 100 <= t * 5) }'
}
# settled OUTPUT FILE: OUTPUT shows the same twice, a moment apart; that shot is FILE.
settled() {
  shot "$1" "$work/settle-a.png" || return 1
  sleep 0.3
  shot "$1" "$2" || return 1
  like "$work/settle-a.png" "$2"
}
# now_unlike OUTPUT BEFORE FILE: OUTPUT has settled on something unlike BEFORE, into FILE.
now_unlike() { settled "$1" "$3" && ! like "$2" "$3"; }

# The presenter view's parts while no show has notes: the room's picture, and the next one's,
# where a covered picture is shown whole to the host.
view_now=(10 10 480 360)
view_next=(505 32 205 154)
# stage_on ROOM PRESENTER FILE: ROOM shows a stage, unlike the whole picture (FILE, a settled
# shot of it), and the presenter view on PRESENTER mirrors that stage and shows the whole
# picture beside it, veiled where the room does not see it yet; sets `covered` to that
# picture's number.
stage_on() {
  [ -z "$(corners_of "$3")" ] || fail "the room's output shows the whole picture at a stage (at $3)"
  wait_until "the presenter view to mirror the stage and show the whole picture beside it" view_beside_stage "$2"
}
view_beside_stage() {
  local whole mirror
  shot "$1" "$work/view.png" || return 1
  whole=$(corners_of "$work/view.png" veiled "$(view_part "$work/view.png" "${view_next[@]}")")
  [ -n "$whole" ] || return 1
  mirror=$(view_part "$work/view.png" "${view_now[@]}")
  [ -z "$(corners_of "$work/view.png" "" "$mirror")$(corners_of "$work/view.png" veiled "$mirror")" ] || return 1
  covered=$whole
}

# whole_now ROOM: ROOM shows one of the pictures whole; its number goes into `whole`.
whole_now() { settled "$1" "$work/whole.png" && whole=$(corners_of "$work/whole.png") && [ -n "$whole" ]; }

# reveal_stages ROOM PRESENTER: the room's window, not full screen, shows the first stage of
# a zoom (in $work/stage-1.png), the presenter view full screen on PRESENTER and the keyboard
# the room's: each step shows the next stage (8×, 4×, 2×) and F5 keeps it covered, a back
# step goes back one stage, and the last step shows the picture whole. Its number goes into
# `revealed`.
revealed=()
reveal_stages() {
  local room=$1 presenter=$2 k first
  stage_on "$room" "$presenter" "$work/stage-1.png"
  first=$covered
  for k in 2 3; do
    key space
    wait_until "stage $k" now_unlike "$room" "$work/stage-$((k - 1)).png" "$work/stage-$k.png"
    stage_on "$room" "$presenter" "$work/stage-$k.png"
    [ "$covered" = "$first" ] || fail "a stage of picture $first showed picture $covered to the host"
    if ((k == 2)); then
      key F5
      wait_until "the show full screen on $room" is_fullscreen_on Sorimbel "$room"
      wait_until "stage 2 full screen" now_unlike "$room" "$work/stage-2.png" "$work/stage-2f.png"
      stage_on "$room" "$presenter" "$work/stage-2f.png"
      cp "$work/stage-2f.png" "$work/stage-2.png"
    fi
  done
  key Prior
  wait_until "back to stage 2" now_unlike "$room" "$work/stage-3.png" "$work/back.png"
  like "$work/back.png" "$work/stage-2.png" || fail "back from stage 3 did not show stage 2 (at $work/back.png)"
  stage_on "$room" "$presenter" "$work/back.png"
  key space
  wait_until "stage 3 again" now_unlike "$room" "$work/back.png" "$work/stage-3.png"
  stage_on "$room" "$presenter" "$work/stage-3.png"
  key space
  wait_until "a whole picture after the last stage" whole_now "$room"
  [ "$whole" = "$first" ] || fail "the last stage of picture $first showed picture $whole"
  revealed+=("$first")
}
# reveal_round ROOM PRESENTER: as reveal_stages, from the start card of a plain show with the
# reveal round on: the first question comes covered, and after it the next one too, which R
# shows whole at once.
reveal_round() {
  local room=$1 presenter=$2
  shot "$room" "$work/card.png" || fail "no shot of $room"
  key space
  wait_until "the first question's first stage" now_unlike "$room" "$work/card.png" "$work/stage-1.png"
  reveal_stages "$room" "$presenter"
  key space
  wait_until "the next question's first stage" now_unlike "$room" "$work/whole.png" "$work/stage-1.png"
  stage_on "$room" "$presenter" "$work/stage-1.png"
  [ "$covered" != "${revealed[0]}" ] || fail "the next question is the same picture"
  key r
  wait_until "picture $covered whole by R" whole_now "$room"
  [ "$whole" = "$covered" ] || fail "R on picture $covered showed picture $whole"
  revealed+=("$covered")
}

# For the Wayland desktops' libraries, which give `point`, `click`, `key`, `window`,
# `colour_on`, `is_fullscreen_on` and `not_fullscreen`, the program run with
# WAYLAND_DEBUG=client (its log shows its menus, popups, come and go, and the pointer reach
# it): the menus leave the show its keys. A library whose desktop may cover the window with
# parts of its own (GNOME's banners) gives `window_at X Y TITLE`: a click there reaches it.

# menus_quiz DIR: three pictures of plain colours, any two told apart at a glance.
menus_colours=(220,30,30 30,200,30 30,30,220)
menus_quiz() {
  local colour
  mkdir -p "$1"
  for colour in "${menus_colours[@]}"; do
    convert -size 800x600 "xc:rgb($colour)" -quality 95 "$1/$colour.jpg"
  done
}

log_count() { grep -cE -- "$1" "$work/program.log" || true; }
popups_made() { log_count '-> xdg_surface@[0-9]+\.get_popup\('; }
popups_gone() { log_count '-> xdg_popup@[0-9]+\.destroy\('; }
pointer_events() { log_count 'wl_pointer@[0-9]+\.(enter|motion)\('; }
more_than() { (($("$1") > $2)); }
menus_open() { (($(popups_made) > $(popups_gone))); }
# point_at X Y: the pointer there (in the layout), once the program has heard of it; a pixel
# aside when it is there already, as a pointer that does not move tells the program nothing.
pointed=
point_at() {
  local x=$1 before
  [ "$pointed" != "$x,$2" ] || x=$((x + 1))
  pointed=$x,$2
  if declare -F window_at >/dev/null; then
    wait_until "the main window clear of the desktop's own parts at $x,$2" window_at "$x" "$2" Sorimbel
  fi
  before=$(pointer_events)
  point "$x" "$2"
  wait_until "the pointer over the window" more_than pointer_events "$before"
}
# open_and_close_menu WHAT X Y [right]: a click there opens a menu, and Esc closes it.
open_and_close_menu() {
  local made gone
  point_at "$2" "$3"
  made=$(popups_made)
  gone=$(popups_gone)
  click "${@:4}"
  wait_until "$1" more_than popups_made "$made"
  key Escape
  wait_until "Esc to close $1" more_than popups_gone "$gone"
}
# The main window's picture area is 831 x 612 under the menu bar, with a frame (Qt's own, where
# the desktop draws none) as wide at the bottom as at each side.
frame_border() { echo $((($(window w Sorimbel) - 831) / 2)); }
area_top() { echo $(($(window y Sorimbel) + $(window h Sorimbel) - $(frame_border) - 612)); }
# The picture's centre in the layout, whatever the window's size now.
picture_x() { echo $(($(window x Sorimbel) + $(window w Sorimbel) / 2)); }
picture_y() {
  if [ "$(window fullscreen Sorimbel)" = true ]; then
    echo $(($(window y Sorimbel) + $(window h Sorimbel) / 2))
  else
    echo $(($(area_top) + 306))
  fi
}
# menus_picture SCREEN: the colour at the picture's centre; menus_shows_other_than SCREEN
# COLOUR: one of the pictures is there, not COLOUR.
menus_picture() { colour_on "$1" "$(picture_x)" "$(picture_y)"; }
menus_shows_other_than() {
  local c
  c=$(menus_picture "$1") && near_any "$c" "${menus_colours[@]}" && ! near "$c" "$2"
}

# keys_after_menus SCREEN: from the start card of a show of `menus_quiz`, the main window
# windowed on SCREEN with the keyboard: ファイル in the menu bar is clicked open and closed with
# Esc, and the picture's menu by the right button; F5 then takes the show full screen and Esc
# (a remote's "stop" button) out of it again, as the desktop sees it; Space still steps and
# opens no menu; and Esc leaves full screen after the picture's menu was used in full screen.
keys_after_menus() {
  local screen=$1 first
  key space
  wait_until "the first picture" menus_shows_other_than "$screen" 0,0,0
  first=$(menus_picture "$screen")

  # ファイル sits at the left of the menu bar, just above the picture area.
  open_and_close_menu "ファイル's menu" $(($(window x Sorimbel) + $(frame_border) + 30)) $(($(area_top) - 10))
  open_and_close_menu "the picture's menu" "$(picture_x)" "$(picture_y)" right
  key F5
  wait_until "F5 to take the show full screen" is_fullscreen_on Sorimbel "$screen"
  key Escape
  wait_until "Esc to leave full screen after the menus" not_fullscreen Sorimbel

  # The show's keys reach it still: Space steps, in full screen as well.
  key F5
  wait_until "F5 to take the show full screen again" is_fullscreen_on Sorimbel "$screen"
  key space
  wait_until "Space to step after the menus" menus_shows_other_than "$screen" "$first"
  ! menus_open || fail "Space opened a menu"

  # The picture's menu used in full screen.
  open_and_close_menu "the picture's menu in full screen" "$(picture_x)" "$(picture_y)" right
  key Escape
  wait_until "Esc to leave full screen after the picture's menu" not_fullscreen Sorimbel
}
