#!/usr/bin/env bash
# End to end: the real FRAMELET under Xvfb, driven with xdotool as a user would.
# The desktop background is a tiled picture whose every pixel differs from its
# neighbours; Start Capture (Alt+S), a drag with the real pointer from the bottom-
# right to the top-left of a rectangle, and the clipboard, read with xclip as
# image/png while FRAMELET still runs, holds exactly the pixels of that rectangle.
# FRAMELET closed from the window manager ends with 0, and its picture stays on
# the clipboard (no clipboard manager runs): xclip reads the same pixels, and
# VELLUMAT's Paste shows it on the card in black and white. Another program's copy
# then takes the clipboard, and nothing of FRAMELET is left running.
bin=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb

"$bin/FRAMELET" >"$e2e_tmp/framelet.log" 2>&1 &
pid=$!
main=$(wait_window "^Cliptor$")
[ -n "$main" ] || fail "no window titled 'Cliptor' (log: $(cat "$e2e_tmp/framelet.log"))"
tile_desktop
x0=1003 y0=811 x1=901 y1=740
w=$((x0 - x1)) h=$((y0 - y1))
convert "$e2e_tmp/desktop.png" -crop "${w}x$h+$x1+$y1" +repage "PNG24:$e2e_tmp/want.png"
import -window root -crop "${w}x$h+$x1+$y1" +repage "PNG24:$e2e_tmp/screen.png"
[ "$(compare -metric AE "$e2e_tmp/screen.png" "$e2e_tmp/want.png" null: 2>&1)" = "0" ] \
  || fail "the desktop does not show the pattern"

press_keys "$main" alt+s
overlay=$(wait_window "win16 frozen screen")
[ -n "$overlay" ] || fail "Start Capture did not freeze the screen"

# From the bottom-right corner to the top-left one, far from the window.
xdotool mousemove $x0 $y0 mousedown 1 mousemove 960 780 mousemove $x1 $y1 mouseup 1

# The capture is on the clipboard once it offers a PNG.
timeout 20 bash -c 'until xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; do sleep 0.05; done' \
  || fail "the clipboard never offered image/png (log: $(cat "$e2e_tmp/framelet.log"))"
xclip -selection clipboard -t image/png -o >"$e2e_tmp/got.png" || fail "xclip could not read the picture"
size=$(identify -format "%wx%h" "$e2e_tmp/got.png")
[ "$size" = "${w}x$h" ] || fail "captured $size, expected ${w}x$h"
diff=$(compare -metric AE "$e2e_tmp/got.png" "$e2e_tmp/want.png" null: 2>&1)
[ "$diff" = "0" ] || fail "$diff pixels differ from the screen"

# The frozen screen is gone and the program ends when its window is closed.
timeout 20 bash -c "while xdotool search --onlyvisible --name 'win16 frozen screen' >/dev/null 2>&1; do sleep 0.05; done" \
  || fail "the frozen screen stayed after the capture"

# Closed as a user closes it: the window manager's Alt+F4 on the restored window.
timeout 20 bash -c 'while xprop -id "$1" _NET_WM_STATE | grep -q HIDDEN; do sleep 0.05; done' _ "$main" ||
  fail "FRAMELET's window stayed minimised after the capture"
press_keys "$main" alt+F4
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "FRAMELET closed from its frame ended with $exit_code"
xclip -selection clipboard -t image/png -o >"$e2e_tmp/kept.png" 2>/dev/null ||
  fail "the picture left the clipboard with FRAMELET"
diff=$(compare -metric AE "$e2e_tmp/kept.png" "$e2e_tmp/want.png" null: 2>&1)
[ "$diff" = "0" ] || fail "after FRAMELET ended, $diff pixels of the clipboard's picture differ from the screen"

# VELLUMAT's Paste takes the capture FRAMELET left: the picture fits the card at
# its own size, in black and white by each pixel's brightness. Row 0 and column 0
# are under the card's outline, so the comparison starts one pixel in.
start_business_card "$e2e_tmp/vellumat.log"
vpid=$pid
card=$main
window_geometry "$card"
top=$((Y + HEIGHT - 168))
xdotool key --window "$card" shift+Insert
convert "$e2e_tmp/want.png" -crop "$((w - 1))x$((h - 1))+1+1" +repage \
  -fx "(0.299*r + 0.587*g + 0.114*b) >= 128/255 ? 1 : 0" -colorspace gray -depth 8 "PNG24:$e2e_tmp/bw.png"
pasted_like_capture() {
  import -window root -crop "$((w - 1))x$((h - 1))+$((X + 1))+$((top + 1))" +repage -colorspace gray -depth 8 \
    "PNG24:$e2e_tmp/card.png"
  diff=$(compare -metric AE "$e2e_tmp/card.png" "$e2e_tmp/bw.png" null: 2>&1)
  [ "${diff%%.*}" -le 10 ] 2>/dev/null
}
retry 60 pasted_like_capture || fail "the pasted card differs from the capture in black and white in $diff pixels"
kill "$vpid" 2>/dev/null
wait "$vpid" 2>/dev/null

# Only the holder on this test's display counts: other tests may run their own.
holder_here() {
  local p
  for p in $(pgrep -f "^[w]in16-clipboard-holder"); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && return 0
  done
  return 1
}
export -f holder_here
holder_here || fail "no holder kept FRAMELET's picture after it ended"
echo "another program's text" | xclip -selection clipboard -i
timeout 20 bash -c 'while holder_here; do sleep 0.05; done' ||
  fail "the holder of FRAMELET's picture stayed after another program took the clipboard"
echo "e2e framelet: 3 passed, 0 failed"
