#!/usr/bin/env bash
# End to end on a HiDPI screen: both programs under Xvfb with Qt scaling by 2, as
# on a screen of 192 dots an inch, and FRAMELET also by 1.25, 1.5 and 1.75.
# FRAMELET's frozen screen shows the screen one for one, and a drag with the real
# pointer captures exactly the screen's pixels of the device pixels pointed at. VELLUMAT's card takes
# twice the screen pixels it takes at a scale of 1 (the same size on a screen of
# twice the density), and its text is drawn in the screen's own pixels, not
# pixel-doubled.
bin=$1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
start_xvfb

tile_desktop

# A drag at scale $1 with the real pointer from screen pixel ($2, $3) to ($4, $5)
# captures the screen's pixels $6 (WxH+X+Y).
capture_at() {
  echo "the clipboard's old text" | xclip -selection clipboard -i
  QT_SCALE_FACTOR=$1 "$bin/FRAMELET" >"$e2e_tmp/framelet.log" 2>&1 &
  pid=$!
  main=$(wait_window "^Cliptor$")
  [ -n "$main" ] || fail "no window titled 'Cliptor' at a scale of $1 (log: $(cat "$e2e_tmp/framelet.log"))"
  press_keys "$main" alt+s
  overlay=$(wait_window "win16 frozen screen")
  [ -n "$overlay" ] || fail "Start Capture did not freeze the screen at a scale of $1"
  # The frozen screen covers the desktop, FRAMELET's window is minimised: the
  # screen shows the desktop, pixel for pixel, once the overlay has painted.
  frozen_like_desktop() {
    import -window root "PNG24:$e2e_tmp/frozen.png"
    diff=$(compare -metric AE "$e2e_tmp/frozen.png" "$e2e_tmp/desktop.png" null: 2>&1)
    [ "$diff" = "0" ]
  }
  retry 60 frozen_like_desktop || fail "at a scale of $1 the frozen screen differs from the screen in $diff pixels"
  convert "$e2e_tmp/desktop.png" -crop "$6" +repage "PNG24:$e2e_tmp/want.png"
  xdotool mousemove "$2" "$3" mousedown 1 mousemove 960 780 mousemove "$4" "$5" mouseup 1
  expect_capture "$e2e_tmp/want.png"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
# At a scale of 2 every second screen pixel is the edge of a pixel the program
# sees. At 1.5 device pixel v covers the screen pixels from round(v * 1.5) up to
# round((v + 1) * 1.5): the even ones two (900 and 901 are device pixel 600), the
# odd ones one. Each corner here is the second screen pixel of its device pixel,
# and the capture is of the device pixels pointed at: from 900 (device pixel 600)
# up to 1002 (device pixel 668, where 1003 lies), so the corner pixels the
# rectangle begins with are in it, and those it ends at are not, as at a scale of 1.
capture_at 2 1004 812 902 740 102x72+902+740
capture_at 1.5 1003 814 901 742 102x72+900+741
# Near the right and bottom edges, from device pixels that begin at odd screen
# pixels. At 1.5 screen pixel 1279 is in the last device pixel, 852 (1278 and
# 1279), though Qt puts the pointer past it, at 853; row 902 is device pixel 601
# alone, and the 81 device rows from 601 hold 121 screen rows, where 81 from row 0
# hold 122. At 1.75 the screen is 731 device pixels wide, and 1280 / 731 is not
# 1.75, the scale windows and the pointer go by: device pixel 730 is column 1278
# alone and 1279 lies past the last; 515 begins at row 901, 584 holds 1022 and
# 1023. At 1.25 the 97 device rows from 721, which begins at row 901, hold 122
# screen rows, where 97 from row 0 hold 121.
capture_at 1.5 1279 1023 1101 902 177x121+1101+902
capture_at 1.75 1279 1023 1101 901 178x121+1101+901
capture_at 1.25 1279 1023 1101 901 178x122+1101+901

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
echo "e2e hidpi: 6 passed, 0 failed"
