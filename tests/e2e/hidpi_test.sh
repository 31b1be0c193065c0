#!/usr/bin/env bash
# End to end on a HiDPI screen: both programs under Xvfb with Qt scaling by 2, as
# on a screen of 192 dots an inch. FRAMELET's frozen screen shows the screen one
# for one, and a drag with the real pointer captures exactly the screen's pixels
# inside the rectangle. VELLUMAT's card takes twice the screen pixels it takes at a
# scale of 1 (the same size on a screen of twice the density), and its text is
# drawn in the screen's own pixels, not pixel-doubled.
bin=$1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
start_xvfb

QT_SCALE_FACTOR=2 "$bin/FRAMELET" >"$e2e_tmp/framelet.log" 2>&1 &
pid=$!
main=$(wait_window "^Cliptor$")
[ -n "$main" ] || fail "no window titled 'Cliptor' (log: $(cat "$e2e_tmp/framelet.log"))"
tile_desktop

press_keys "$main" alt+s
overlay=$(wait_window "win16 frozen screen")
[ -n "$overlay" ] || fail "Start Capture did not freeze the screen"
# The frozen screen covers the desktop, FRAMELET's window is minimised: the screen
# shows the desktop, pixel for pixel, once the overlay has painted.
frozen_like_desktop() {
  import -window root "PNG24:$e2e_tmp/frozen.png"
  diff=$(compare -metric AE "$e2e_tmp/frozen.png" "$e2e_tmp/desktop.png" null: 2>&1)
  [ "$diff" = "0" ]
}
retry 60 frozen_like_desktop || fail "the frozen screen differs from the screen in $diff pixels"

# The pointer moves in screen pixels; at a scale of 2 every second one is the edge
# of a pixel the program sees.
x0=1004 y0=812 x1=902 y1=740
w=$((x0 - x1)) h=$((y0 - y1))
convert "$e2e_tmp/desktop.png" -crop "${w}x$h+$x1+$y1" +repage "PNG24:$e2e_tmp/want.png"
xdotool mousemove $x0 $y0 mousedown 1 mousemove 960 780 mousemove $x1 $y1 mouseup 1
expect_capture "$e2e_tmp/want.png"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

# The same card at a scale of 1 and of 2.
card_file "$e2e_tmp/card.vmd" 0 "0:Hello HiDPI World gjy" "0:Second line 12345"
card_window() {
  QT_SCALE_FACTOR=$1 "$bin/VELLUMAT" "$e2e_tmp/card.vmd" >"$e2e_tmp/vellumat$1.log" 2>&1 &
  vpid=$!
  card=$(wait_window "Vellumate - .card.vmd.")
  [ -n "$card" ] || fail "VELLUMAT did not open the card at a scale of $1 (log: $(cat "$e2e_tmp/vellumat$1.log"))"
  window_geometry "$card"
}
card_window 1
w1=$WIDTH h1=$HEIGHT
kill "$vpid" 2>/dev/null
wait "$vpid" 2>/dev/null
card_window 2
[ "$WIDTH" = $((2 * w1)) ] && [ "$HEIGHT" = $((2 * h1)) ] ||
  fail "at a scale of 2 the card window is ${WIDTH}x$HEIGHT, expected $((2 * w1))x$((2 * h1))"
# The card fills the window below its menu bar; its first line lies near its top
# left corner. Pixel-doubled text would come back unchanged from halving and
# doubling its picture; text in the screen's own pixels does not.
top=$((Y + HEIGHT - 336))
text_shown() {
  import -window root -crop "400x60+$((X + 10))+$((top + 10))" +repage "PNG24:$e2e_tmp/text.png"
  inked=$(convert "$e2e_tmp/text.png" -threshold 50% -format "%[fx:int(w*h*(1-mean))]" info:)
  convert "$e2e_tmp/text.png" -sample 50% -sample 200% "PNG24:$e2e_tmp/doubled.png"
  finer=$(compare -metric AE "$e2e_tmp/text.png" "$e2e_tmp/doubled.png" null: 2>&1)
  [ "${inked:-0}" -gt 200 ] 2>/dev/null && [ "${finer%%.*}" -gt 200 ] 2>/dev/null
}
retry 60 text_shown
[ "${inked:-0}" -gt 200 ] 2>/dev/null || fail "no text where the card's first line is ($inked dark pixels)"
[ "${finer%%.*}" -gt 200 ] 2>/dev/null || fail "the card's text is drawn pixel-doubled ($finer finer pixels)"
kill "$vpid" 2>/dev/null
wait "$vpid" 2>/dev/null
echo "e2e hidpi: 3 passed, 0 failed"
