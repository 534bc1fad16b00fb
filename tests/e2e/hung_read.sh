#!/usr/bin/env bash
# The real program with a picture whose reads never return, as on a network share that has
# gone: the step waits, the windows still answer, and 終了 ends the program within a second.
# Usage: hung_read.sh PATH_TO_SORIMBEL PRELOAD (the read-fault shim, after any sanitizer runtime)
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")" "$2"
program=$1
preload=$2

quiz=$work/quiz
mkdir -p "$quiz"
solid_jpeg "$quiz/gone.jpg" $red

# The shim's gate stays shut for the whole run: every read of the picture waits for ever.
start_program "$program" LD_PRELOAD="$preload" SORIMBEL_FAULT_FILE="$quiz/gone.jpg" SORIMBEL_FAULT_BLOCK=1
choose_folder "$quiz"
start_show

# The step waits for its read, and the start card stays.
click "$form1" $centre_x $centre_y
shows "$form1" 10 $((menu + 10)) $black || fail "the start card went"
shows "$form1" $centre_x $centre_y $red && fail "a picture that cannot be read was shown"

# Meanwhile the windows answer: a blank key, and the menu.
xdotool windowfocus --sync "$form1"
xdotool key w
wait_until "the white blank" shows "$form1" 10 $((menu + 10)) 255,255,255
xdotool key w
wait_until "the start card again" shows "$form1" 10 $((menu + 10)) $black

untitled=$(untitled_windows)
click "$form1" 30 $((menu / 2))
wait_until "the menu" more_untitled_than "$untitled"
asked=$(date +%s%N)
xdotool key x
deadline=$((SECONDS + 10))
until ended; do
  ((SECONDS < deadline)) || fail "the program did not end while a read was held"
  sleep 0.01
done
took_ms=$((($(date +%s%N) - asked) / 1000000))
wait "$pid" || fail "the program ended with status $?"
pid=
((took_ms <= 1000)) || fail "the program took $took_ms ms to end while a read was held"
echo "ended $took_ms ms after 終了 while a read was held"
