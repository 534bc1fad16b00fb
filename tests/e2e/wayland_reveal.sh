#!/usr/bin/env bash
# Guess the picture on Wayland (sway), two outputs, the presenter view full screen on the
# second and the reveal round on (Shift+R). First every frame sway shows on the room's output
# is recorded (through its screen copy protocol, each copy waiting for the next frame that
# changed something) while every question is stepped or jumped onto and revealed: a step from
# the start card, F5 during the reveal, a step to the next question and R, questions 4 and 3
# by their numbers typed in the presenter view; one of the pictures is slow to read. No frame
# before a question's last stage shows it whole. Then, the recording over (while it runs sway
# is slow to draw the other output, which the checks below read), R covers the picture again:
# at each stage the room's output shows the stage and the presenter view mirrors it and shows
# the whole picture beside it; F5 keeps it covered, a back step goes one stage back, and the
# last stage is whole.
# Usage: wayland_reveal.sh PATH_TO_SORIMBEL PRELOAD (the read-fault shim) OUTPUT_FRAMES
set -euo pipefail
source "$(dirname "$0")/wayland_lib.sh"
e2e_under_sway 1280x800,1024x768 "$(realpath "$1")" "$2" "$(realpath "$3")"
program=$1
preload=$2
output_frames=$3
room=HEADLESS-1
presenter=HEADLESS-2

quiz=$work/quiz
reveal_quiz "$quiz"
# Each read of one picture takes a while, as from a slow share; every question is stepped or
# jumped onto below, whichever place the shuffle gives it.
start_program "$program" LD_PRELOAD="$preload" SORIMBEL_FAULT_FILE="$quiz/1.jpg" SORIMBEL_FAULT_SLEEP_MS=700
choose_folder "$quiz"
start_plain_show
key p
wait_until "the presenter view full screen on $presenter" is_fullscreen_on 発表者ビュー "$presenter"
wait_until "the show's window to keep the keyboard" is_focused Sorimbel
shift_key r
shot "$room" "$work/card.png"
record_frames "$output_frames" 1280x800

# covered_stage NAME: the room has settled on something new, into $work/NAME.png, and it is not
# a whole picture.
before=$work/card.png
covered_stage() {
  wait_until "$1" now_unlike "$room" "$before" "$work/$1.png"
  [ -z "$(corners_of "$work/$1.png")" ] || fail "$1 shows the whole picture (at $work/$1.png)"
  before=$work/$1.png
}
# shown_whole KEY: KEY shows a whole picture, which goes into `revealed`.
shown_whole() {
  key "$1"
  wait_until "a whole picture" whole_now "$room"
  revealed+=("$whole")
  before=$work/whole.png
}
record_mark A
key space
covered_stage first-question
key space
covered_stage second-stage
key F5
wait_until "the show full screen on $room" is_fullscreen_on Sorimbel "$room"
covered_stage second-stage-full-screen
key space
covered_stage third-stage
record_mark A-end
shown_whole space
record_mark B
key space
covered_stage next-question
record_mark B-end
shown_whole r
focus 発表者ビュー
wait_until "the presenter view with the keyboard" is_focused 発表者ビュー
record_mark C
key 4 Return
covered_stage question-4
key space
covered_stage question-4-second-stage
key space
covered_stage question-4-third-stage
record_mark C-end
shown_whole space
record_mark D
key 3 Return
covered_stage question-3
record_mark D-end
shown_whole r
sleep 0.3
record_mark end
stop_frames
echo "revealed: ${revealed[*]}"
[ "$(printf '%s\n' "${revealed[@]}" | sort -u | wc -l)" = 4 ] || fail "the questions were not four pictures: ${revealed[*]}"

# From each step onto a question to its last stage, no frame shows it whole (its corners);
# after it, one does.
segments=(A B C D)
for s in 0 1 2 3; do
  picture=${revealed[s]}
  count=0
  while read -r frame; do
    count=$((count + 1))
    if (($(colour_count "$frame" "${reveal_colours[picture - 1]}") >= 300)); then
      cp "$frame" "${TMPDIR:-/tmp}/sorimbel-e2e-failure-room-frame.ppm"
      fail "picture $picture was shown whole before its last stage, in frame $(basename "$frame") (at ${TMPDIR:-/tmp}/sorimbel-e2e-failure-room-frame.ppm)"
    fi
  done < <(frames_between "${segments[s]}" "${segments[s]}-end")
  ((count > 0)) || fail "no frame recorded while question $picture was covered"
  seen=0
  while read -r frame; do
    if (($(colour_count "$frame" "${reveal_colours[picture - 1]}") >= 300)); then seen=1; break; fi
  done < <(frames_between "${segments[s]}-end" "${segments[s + 1]:-end}")
  ((seen)) || fail "no frame recorded showed picture $picture whole after its last stage"
  echo "picture $picture: first seen $(first_frame_after "${segments[s]}") s after the key, $count frames before its last stage, none of it whole"
done
echo "the room's output: $(tail -n 1 "$work/frames.log") frames differed from the one before"

# The stages against the presenter view, on the picture on screen covered again.
focus Sorimbel
wait_until "the show's window with the keyboard" is_focused Sorimbel
key Escape
wait_until "the show out of full screen" not_fullscreen Sorimbel
settled "$room" "$work/whole.png" || fail "the room's output did not settle"
key r
wait_until "the picture covered again" now_unlike "$room" "$work/whole.png" "$work/stage-1.png"
reveal_stages "$room" "$presenter"
alone_on "$room" Sorimbel || fail "another window is on the room's output: $(windows_json)"
close_program
echo "PASS"
