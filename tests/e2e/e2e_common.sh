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
