#!/usr/bin/env bash
# End to end: the keyboard on the card of the real VELLUMAT under Xvfb, real X keys.
# With Snap to grid on, Tab selects the card's one line, Right and Down move it to
# the next grid lines (1/16 inch, 90 twips), and the saved card holds the line's
# rectangle there: left 100 becomes 180 twips, top -100 becomes -180.
bin=$1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
start_xvfb

work=$e2e_tmp/work
mkdir -p "$work"
cd "$work" || fail "no work folder"
card_file keys.vmd 0 "0:Move me"
cp keys.vmd opened.vmd

# The text record's rectangle: left and top, signed 16-bit, at byte 35 + 83.
rect_of() { od -An -t d2 -j 118 -N 4 "$1" | tr -s ' ' | sed 's/^ //'; }

"$bin/VELLUMAT" keys.vmd >"$e2e_tmp/run.log" 2>&1 &
pid=$!
main=$(wait_window "Vellumate - \(keys\.vmd\)")
[ -n "$main" ] || fail "the card did not open: $(cat "$e2e_tmp/run.log")"
[ "$(rect_of keys.vmd)" = "100 -100" ] || fail "the card file starts with the line at $(rect_of keys.vmd)"

press_keys "$main" alt+p s
press_keys "$main" Tab Right Down ctrl+s
timeout 20 bash -c 'while cmp -s keys.vmd opened.vmd; do :; done' || fail "Ctrl+S saved no moved card"
[ "$(rect_of keys.vmd)" = "180 -180" ] || fail "Tab, Right and Down put the line at $(rect_of keys.vmd), not 180 -180"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "e2e cardkeys: 1 passed, 0 failed"
