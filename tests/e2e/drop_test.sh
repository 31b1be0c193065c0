#!/usr/bin/env bash
# End to end: a card file dropped on the real VELLUMAT under Xvfb. A small Qt program
# built here stands in for a file manager: the real pointer presses on it, which
# starts an XDND drag of a file, and carries the drag onto VELLUMAT's card.
#   1. A text file, and two card files at once, are refused: the drag ends refused
#      and the card stays untitled.
#   2. A card file dropped on a changed card is taken, the save prompt answered No,
#      and the card opened: the title shows its name.
bin=$1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
start_xvfb
command -v pkg-config >/dev/null || fail "pkg-config is missing"

g++ -std=c++17 -fPIC -o "$e2e_tmp/drag_source" "$(dirname "$0")/drop/drag_source.cpp" \
  $(pkg-config --cflags --libs Qt6Widgets) || fail "could not build the drag source"

work=$e2e_tmp/work
mkdir -p "$work"
cd "$work" || fail "no work folder"
card_file dropped.vmd 0 "0:Dropped here"
echo "not a card" >notes.txt

start_business_card
window_geometry "$main"
tx=$((X + WIDTH / 2))
ty=$((Y + HEIGHT / 2))

# drag FILE...: drags the files from the source onto the card; the source's verdict
# in $verdict.
drag() {
  local paths=() f
  for f in "$@"; do paths+=("$work/$f"); done
  "$e2e_tmp/drag_source" "${paths[@]}" >"$e2e_tmp/source.out" 2>"$e2e_tmp/source.err" &
  local src_pid=$! src
  src=$(wait_window "^Drag source$")
  [ -n "$src" ] || fail "the drag source did not appear"
  window_geometry "$src"
  xdotool mousemove $((X + 40)) $((Y + 40)) mousedown 1
  local i
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((X + 40 + (tx - X - 40) * i / 8)) $((Y + 40 + (ty - Y - 40) * i / 8))
  done
  for i in 1 2 3 4 5; do xdotool mousemove $((tx + i)) $ty; done
  xdotool mouseup 1
  wait_exit "$src_pid" 20
  verdict=$(cat "$e2e_tmp/source.out")
}

drag notes.txt
[ "$verdict" = refused ] || fail "a text file dropped on the card was '$verdict', not refused"
cp dropped.vmd second.vmd
drag dropped.vmd second.vmd
[ "$verdict" = refused ] || fail "two card files dropped on the card were '$verdict', not refused"
[ -n "$(wait_window "Vellumate - \(Untitled\)")" ] || fail "a refused drop changed the card"

# The card gets a line, so the drop asks first whether to save it.
press_keys "$main" alt+e t
drag dropped.vmd
[ "$verdict" = taken ] || fail "a card file dropped on the card was '$verdict', not taken"
prompt=$(wait_window "^Vellumate$")
[ -n "$prompt" ] || fail "the drop on a changed card asked nothing"
press_keys "$prompt" n
[ -n "$(wait_window "Vellumate - \(dropped\.vmd\)")" ] || fail "the dropped card did not open"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "e2e drop: 2 passed, 0 failed"
