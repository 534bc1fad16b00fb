#!/usr/bin/env bash
# The room never sees a covered question whole before its last stage, in the real program on
# a real X server: every frame the room's window shows is recorded (frames record, which the
# program waits for after each of its frames) while a reveal round goes through a question
# whose file is slow to read: the step onto it, F5 and Esc, a resize, B and W and back, back
# away and forward to it again, a jump to it from the presenter view, then every stage. No
# frame before the last stage is the whole picture as the window shows it at the end, in
# any of the window's sizes and states on the way; the last stage is. For the zoom and the
# tiles, and the other ways when named.
# Usage: reveal_frames.sh PATH_TO_SORIMBEL PATH_TO_FRAMES PRELOAD [WAY...]
#   PRELOAD: the read-fault shim and the recorder's pace, as LD_PRELOAD takes them
#   WAY: zoom, tiles, blocks or blur (default: zoom tiles)
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24 -screen 1 1280x800x24" "$(realpath "$1")" "$(realpath "$2")" "$3" "${@:4}"
program=$1
frames=$2
preload=$3
ways=("${@:4}")
[ ${#ways[@]} -gt 0 ] || ways=(zoom tiles)

# A frame shows the whole picture when every one of its cells (16 x 12 over the picture
# area) is within this many grey levels of the reference; a stage's cells are tens apart.
tolerance=6
# The zoom's and the tiles' stages are far from the whole in its coarse blobs as well, so a
# softer whole (scaled up from a smaller decode) is caught with pixels averaged over blocks
# of this side. A block of the mosaic or a weak blur is near the whole at that scale by
# design: for those only the detail counts.
coarse_scale=8
coarse_tolerance=6
# A recorder that records nothing, or only the start, fails here.
least_frames=20

# タイトルあり and 答あり: the title, then the question (fine colour grain over coarse colour
# blobs, that no stage shows as they are; slow to read), then its answer.
quiz=$work/quiz
mkdir -p "$quiz"
solid_jpeg "$quiz/0_title.jpg" $red
convert \( -size 400x300 xc: +noise Random -filter point -resize 1600x1200 \) \
  \( -size 24x18 xc: +noise Random -filter triangle -resize 1600x1200 \) -evaluate-sequence mean \
  -quality 92 "$quiz/1_q.jpg"
solid_jpeg "$quiz/2_a.jpg" $green
question=$quiz/1_q.jpg

# digest GEOMETRY: the pixels of that part of the room's window, as a checksum.
digest() {
  import -window "$form1" "$work/digest.ppm" 2>/dev/null || return 1
  convert "$work/digest.ppm" -crop "$1" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}
# settled: the room's window is the same twice, 0.3 s apart (its picture's larger decode in).
settled() {
  local a b
  a=$(digest 100%x100%+0+0) && sleep 0.3 && b=$(digest 100%x100%+0+0) && [ "$a" = "$b" ]
}
not_title() { ! shows "$form1" "$1" "$2" $red; }
not_card_or_title() { ! shows "$form1" $centre_x $centre_y $red $black; }
# changed_from DIGEST: the picture area differs from DIGEST now.
changed_from() { [ "$(digest "$area")" != "$1" ]; }

# size_tour ACTION: F11 and F11, F5 and Esc, a resize and back, as no window manager runs
# here: the test sizes the window as one would. ACTION LABEL GEOMETRY runs at each stable
# point, with the picture area's geometry in the window as it is then.
size_tour() {
  xdotool key F11
  wait_until "the window settled after F11" settled
  "$1" f11 "${width}x${height}+0+0"
  xdotool key F11
  wait_until "the window settled after F11 again" settled
  "$1" f11-back "$area"
  xdotool key F5
  wait_until "the window settled after F5" settled
  "$1" f5 "${width}x${height}+0+0"
  xdotool windowmove --sync "$form1" 0 0 windowsize --sync "$form1" 1600 1000
  wait_until "the window settled at full screen" settled
  "$1" full 1600x1000+0+0
  xdotool key Escape
  wait_until "the window settled after Esc" settled
  "$1" esc "1600x$((1000 - menu))+0+$menu"
  xdotool windowsize --sync "$form1" "$width" "$height"
  wait_until "the window settled back" settled
  "$1" back "$area"
  xdotool windowsize --sync "$form1" 1000 760
  wait_until "the window settled resized" settled
  "$1" resized "1000x$((760 - menu))+0+$menu"
  xdotool windowsize --sync "$form1" "$width" "$height"
  wait_until "the window settled back again" settled
}
pass_by() { :; }
# reference LABEL GEOMETRY: the window as it is now, as a reference for the frames.
refs=()
reference() {
  import -window "$form1" "$work/ref.png"
  convert "$work/ref.png" -depth 8 "ppm:$work/ref-$1.ppm"
  refs+=("$work/ref-$1.ppm@$2")
}

# way_keys WAY: the keys of 見せ方 in the picture's menu (クイズ(&Q), 見せ方(&V)).
way_keys() {
  case $1 in
    zoom) echo z ;;
    tiles) echo t ;;
    blocks) echo m ;;
    blur) echo b ;;
    *) fail "no way $1" ;;
  esac
}
stages_of() {
  case $1 in
    zoom) echo 4 ;;
    *) echo 6 ;;
  esac
}

reveal_way() {
  local way=$1 stages recorded recorder compare coarse before asked k key ref last
  stages=$(stages_of "$way")
  start_program "$program" LD_PRELOAD="$preload" SORIMBEL_FAULT_FILE="$question" SORIMBEL_FAULT_SLEEP_MS=300 \
    FRAMES_PACE_SOCKET="$work/pace.sock"
  choose_folder "$quiz"
  click "$form2" 30 296
  click "$form2" 174 296
  start_show
  eval "$(xdotool getwindowgeometry --shell "$form1")"
  width=$WIDTH height=$HEIGHT
  area="831x612+0+$menu"
  xdotool windowfocus --sync "$form1"
  # The way from the picture's menu, and the reveal round.
  xdotool key Menu
  sleep 0.5
  xdotool key q v "$(way_keys "$way")"
  sleep 0.3
  xdotool key shift+r

  recorded=$work/frames-$way
  mkdir -p "$recorded"
  touch "$recorded/marks"
  "$frames" record "$form1" "$recorded" "$work/pace.sock" >"$recorded.log" 2>&1 &
  recorder=$!
  wait_until "the recorder to start" grep -q recording "$recorded.log"
  mark() {
    local marks
    marks=$(wc -l <"$recorded/marks")
    kill -USR1 "$recorder"
    wait_until "the recorder's mark" eval '(($(wc -l <"$recorded/marks") > marks))'
    tail -n 1 "$recorded/marks"
  }

  xdotool key space
  wait_until "the title" shows "$form1" $centre_x $centre_y $red
  # The question's file takes its time: the title stays until it is read.
  asked=$(date +%s%N)
  xdotool key space
  wait_until "the covered question" not_title $centre_x $centre_y
  echo "$way: the step onto the question (its slow file) took $((($(date +%s%N) - asked) / 1000000)) ms"
  size_tour pass_by
  for key in b b w w; do
    before=$(digest "$area")
    xdotool key $key
    wait_until "the picture to change after $key" changed_from "$before"
  done
  xdotool key Left
  wait_until "the title again" shows "$form1" $centre_x $centre_y $red
  xdotool key space
  wait_until "the covered question again" not_title $centre_x $centre_y
  # Away again, back to the start card (where a step forward would bring the title), and the
  # jump to question 1 from the presenter view, its keys there.
  xdotool key Left
  wait_until "the title once more" shows "$form1" $centre_x $centre_y $red
  xdotool key Left
  wait_until "the start card again" shows "$form1" $centre_x $centre_y $black
  xdotool key p
  presenter_on() { xdotool search --screen 1 --onlyvisible --name '^発表者ビュー$'; }
  wait_until "the presenter view on the other screen" presenter_on
  xdotool windowfocus --sync "$(presenter_on)"
  xdotool key 1 Return
  wait_until "the jump to the covered question" not_card_or_title
  wait_until "the question's first stage settled" settled
  xdotool windowfocus --sync "$form1"
  # Every stage but the last, then the last.
  for ((k = 2; k < stages; ++k)); do
    before=$(digest "$area")
    xdotool key space
    wait_until "stage $k" changed_from "$before"
  done
  wait_until "stage $((stages - 1)) settled" settled
  last=$(mark)
  before=$(digest "$area")
  xdotool key space
  wait_until "the whole picture" changed_from "$before"
  wait_until "the whole picture settled" settled

  # The whole picture in each of the window's sizes and states on the way.
  refs=()
  reference whole "$area"
  size_tour reference
  kill -TERM "$recorder"
  wait "$recorder" || fail "the recorder failed: $(cat "$recorded.log")"
  echo "$way: $(cat "$recorded/summary")"
  (($(find "$recorded" -name '*.ppm' | wc -l) >= least_frames)) || fail "$way: only $(find "$recorded" -name '*.ppm' | wc -l) frames recorded"
  ((last >= least_frames)) || fail "$way: only $last frames recorded before the last stage"

  compare=$("$frames" compare "$recorded" 0 "$last" "$tolerance" 1 "${refs[@]}") || fail "the comparer failed"
  echo "$way, before the last stage: $(tail -n 1 <<<"$compare")"
  if [ "$way" = zoom ] || [ "$way" = tiles ]; then
    coarse=$("$frames" compare "$recorded" 0 "$last" "$coarse_tolerance" "$coarse_scale" "${refs[@]}") ||
      fail "the comparer failed"
    echo "$way, before the last stage, in blocks of $coarse_scale: $(tail -n 1 <<<"$coarse")"
    compare+=$'\n'$coarse
  fi
  if grep -q '^whole' <<<"$compare"; then
    mkdir -p "${TMPDIR:-/tmp}/sorimbel-e2e-reveal-frames"
    cp "$recorded"/*.ppm "$work"/ref-*.ppm "${TMPDIR:-/tmp}/sorimbel-e2e-reveal-frames/"
    fail "$way: the room saw the question whole before its last stage: $(grep '^whole' <<<"$compare" | head -n 5) (frames in ${TMPDIR:-/tmp}/sorimbel-e2e-reveal-frames)"
  fi
  # A frame of a size no reference has would go unchecked.
  grep -q ', 0 of no reference' <<<"$compare" || fail "$way: frames of a size with no reference: $(tail -n 1 <<<"$compare")"
  # From the last stage on, the recorder holds the whole picture in every size and state the
  # references were taken in: so its frames of those sizes are as the server shows them.
  for ref in "${refs[@]}"; do
    compare=$("$frames" compare "$recorded" "$last" -1 "$tolerance" 1 "$ref") || fail "the comparer failed"
    grep -q '^whole' <<<"$compare" ||
      fail "$way: no frame from the last stage on is the reference ${ref##*/}: $(tail -n 1 <<<"$compare")"
  done
  rm -rf "$recorded"
  exit_from_menu
}

for way in "${ways[@]}"; do
  started=$SECONDS
  reveal_way "$way"
  echo "$way: $((SECONDS - started)) s"
done
echo "PASS"
