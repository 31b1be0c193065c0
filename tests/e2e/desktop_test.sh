#!/usr/bin/env bash
# End to end: VELLUMAT on a desktop with a window manager, with the real mouse.
#   1. A double click on a line of the card opens Edit Text.
#   2. The window moved by the window manager: a press on the line and a release
#      further on drag the line there, and the pointer stays where the mouse put it.
#   3. About opens centred over where the window is now; a click on the main window
#      while About is up leaves About on top. About is transient for the main
#      window and its frame offers no resize or maximise.
#   4. In the Open dialog a double click on [..] enters the parent directory and a
#      double click on a file there opens it.
#   5. In Select Font a double click on a face takes it and closes the dialog.
bin=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb

work=$e2e_tmp/work
mkdir -p "$work/sub"
cd "$work/sub" || fail "no work folder"

# The ink of the card's area under the menu bar, in screen pixels, in $box; true
# when there is some.
card_ink() {
  local shot=$e2e_tmp/shot.png
  import -window root "$shot"
  box=$(ink "$shot" $((X + 1)) $((Y + HEIGHT - 168 + 2)) 300 140)
  [ -n "$box" ]
}
# The line in $before is outlined (selected). True when the card's ink is as high
# as that, and starts elsewhere: the line outlined at another place.
moved_outlined() {
  card_ink && [ "$(cut -d' ' -f2 <<<"$box")" = "$(cut -d' ' -f2 <<<"$before")" ] &&
    [ "$(cut -d' ' -f3 <<<"$box")" != "$(cut -d' ' -f3 <<<"$before")" ]
}
# True when the card's ink is lower than $before: the line without its outline.
plain() { card_ink && [ "$(cut -d' ' -f2 <<<"$box")" -lt "$(cut -d' ' -f2 <<<"$before")" ]; }
# A double click as a mouse makes it: two presses 80 ms apart at one place.
double_click() {
  xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1
}
# The windows stacked on the screen, bottom first, as the window manager keeps them.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
hex() { printf '0x%x' "$1"; }

start_business_card
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+e
xdotool key a
[ -n "$(wait_window "Vellumate   Add Text")" ] || fail "Edit > Add text showed no dialog"
xdotool type --delay 20 "Hello"
xdotool key Return
wait_no_window "Vellumate   Add Text" || fail "the Add Text dialog did not close"

# 1. A double click on the line.
window_geometry "$main"
retry 60 card_ink || fail "the added line is not painted"
read -r w h x y <<<"$box"
double_click $((x + w / 2)) $((y + h / 2))
edit=$(wait_window "Vellumate  Edit Text")
[ -n "$edit" ] || fail "a double click on the line did not open Edit Text"
press_keys "$edit" Escape
wait_no_window "Vellumate  Edit Text" || fail "Edit Text did not close"

# 2. The window manager moves the window; a drag of the line after that.
xdotool windowmove "$main" 150 120
moved_to() { window_geometry "$main" && [ "$X" -eq 150 ]; }
retry 60 moved_to || fail "the window did not move (it is at $X, $Y)"
retry 60 card_ink || fail "the line is not painted after the move"
read -r w h x y <<<"$box"
before=$box
xdotool mousemove $((x + 5)) $((y + h / 2)) mousedown 1 mousemove $((x + 35)) $((y + h / 2 + 20)) \
  mousemove $((x + 65)) $((y + h / 2 + 40))
xdotool mouseup 1
# The pointer moves on once the program has taken the release, which outlines the
# dropped line: while the window manager holds the pointer for its click-to-focus,
# the X server may report the release where a later move of the pointer took it,
# and tells where the pointer was before the drag.
retry 60 moved_outlined || fail "the dragged line is not shown selected at a new place (the card's ink: $box, before: $before)"
eval "$(xdotool getmouselocation --shell | sed 's/^/held_/')"
[ "$held_X" -eq $((x + 65)) ] && [ "$held_Y" -eq $((y + h / 2 + 40)) ] ||
  fail "the pointer jumped to $held_X, $held_Y while the line was dragged to $((x + 65)), $((y + h / 2 + 40))"
xdotool mousemove $((X + 290)) $((Y + HEIGHT - 10)) click 1  # empty card: the outline goes
retry 60 plain || fail "the dragged line kept its outline after a click on the empty card (the card's ink: $box)"
read -r w2 h2 x2 y2 <<<"$box"
[ "$x2" -ge $((x + 52)) ] && [ "$x2" -le $((x + 68)) ] && [ "$y2" -ge $((y + 32)) ] && [ "$y2" -le $((y + 48)) ] ||
  fail "the line dragged by 60, 40 from $x, $y is painted at $x2, $y2"

# 3. About over the moved window, and a click on the window behind it.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+h
xdotool key a
about=$(wait_window "About Vellumate")
[ -n "$about" ] || fail "Help > About showed nothing"
mx=$((X + WIDTH / 2)) my=$((Y + HEIGHT / 2))
window_geometry "$about"
ax=$((X + WIDTH / 2)) ay=$((Y + HEIGHT / 2))
[ $((ax - mx)) -ge -12 ] && [ $((ax - mx)) -le 12 ] && [ $((ay - my)) -ge -30 ] && [ $((ay - my)) -le 30 ] ||
  fail "About is centred at $ax, $ay, the main window at $mx, $my"
xprop -id "$about" WM_TRANSIENT_FOR | grep -q "$(hex "$main")" || fail "About is not transient for the main window"
actions=$(xprop -id "$about" _NET_WM_ALLOWED_ACTIONS)
case "$actions" in
  *RESIZE* | *MAXIMIZE*) fail "About's frame offers more than its style: $actions" ;;
esac
window_geometry "$main"
xdotool mousemove $((X + 10)) $((Y + HEIGHT - 6)) click 1
for i in $(seq 1 20); do stacking >/dev/null; done  # let the window manager restack, if it would
order=$(stacking)
last=${order##* }
[ "$(printf '%d' "$last")" -eq "$about" ] || fail "a click on the main window put it over About (stacking: $order)"
press_keys "$about" Return
wait_no_window "About Vellumate" || fail "About did not close"

# 4. Directory list and file list in Open.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+f
xdotool key a
saveas=$(wait_window "^Vellumate Save As$")
[ -n "$saveas" ] || fail "no Save As dialog"
xdotool type --delay 20 "card1"
press_keys "$saveas" Return
[ -n "$(wait_window "Vellumate - \(card1\.vmd\)")" ] || fail "Save As did not save card1"
cp card1.vmd ../other.vmd
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+f
xdotool key o
open=$(wait_window "^Vellumate Open$")
[ -n "$open" ] || fail "no Open dialog"
window_geometry "$open"
# The directory list stands at (140, 94) and the file list at (14, 94) of the
# dialog's area, with rows of 14 pixels: the directories begin with [-/-] and
# [..], the files with the only card there is.
double_click $((X + 140 + 30)) $((Y + 94 + 9 + 14))
parent_listed() {
  import -window root "$e2e_tmp/open.png"
  [ -n "$(ink "$e2e_tmp/open.png" $((X + 17)) $((Y + 97)) 90 14)" ]
}
retry 60 parent_listed || fail "a double click on [..] did not show the parent directory's card"
double_click $((X + 14 + 30)) $((Y + 94 + 9))
[ -n "$(wait_window "Vellumate - \(other\.vmd\)")" ] || fail "a double click on other.vmd did not open it"

# 5. A face in Select Font.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+o
xdotool key s
font=$(wait_window "^Select Font$")
[ -n "$font" ] || fail "no Select Font dialog"
window_geometry "$font"
double_click $((X + 7 + 30)) $((Y + 32 + 9))  # the first face
wait_no_window "^Select Font$" || fail "a double click on a face did not take it"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "e2e desktop: 5 passed, 0 failed"
