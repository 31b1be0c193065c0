#!/usr/bin/env bash
# End to end: the card canvas of the real VELLUMAT under Xvfb.
#   a 160 x 240 picture put on the clipboard by xclip is pasted with Shift+Insert
#      and shown fitted to the card's height: 112 x 168 pixels at the top-left corner,
#      its black lower-right quarter black on the card, nothing of it further right.
#   2. Edit > Add text, "Hello" typed and Return pressed in the dialog's edit field:
#      Return closes the dialog and the line is painted in the card's first slot; the
#      real pointer drags it 150 pixels right and 60 down, where it is painted next,
#      and its old place on the picture's white quarter is white again.
#   3. While the picture is held with the button, the real pointer cannot leave the card.
bin=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb

# The mean brightness (0 black .. 1 white) of a w x h area of a screenshot.
mean() { convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -format '%[fx:mean]' info:; }
dark() { awk -v m="$1" 'BEGIN { exit !(m < 0.98) }'; }
# The screen under the main window, as the user sees it.
shot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$e2e_tmp/$1.png"; }

convert -size 160x240 xc:white -fill black -draw "rectangle 80,120 159,239" "$e2e_tmp/pic.png"
xclip -selection clipboard -t image/png -i "$e2e_tmp/pic.png"

start_business_card
window_geometry "$main"
top=$((HEIGHT - 168))  # the card lies under the menu bar
xdotool windowactivate --sync "$main" 2>/dev/null || true

xdotool key --window "$main" shift+Insert
pasted() {
  shot pasted
  dark "$(mean "$e2e_tmp/pasted.png" 70 $((top + 100)) 30 40)"
}
retry 60 pasted
dark "$(mean "$e2e_tmp/pasted.png" 70 $((top + 100)) 30 40)" || fail "the picture's black quarter is not on the card"
dark "$(mean "$e2e_tmp/pasted.png" 10 $((top + 100)) 30 40)" && fail "the picture's white quarter shows dark"
dark "$(mean "$e2e_tmp/pasted.png" 130 $((top + 100)) 100 40)" && fail "the picture reaches past its fitted width"


# Shoots $1 and puts the box of the dark pixels in the card area $2..$5 in $box;
# true when there are some.
ink_in() {
  shot "$1"
  box=$(ink "$e2e_tmp/$1.png" "$2" "$3" "$4" "$5")
  [ -n "$box" ]
}
near() { [ "$1" -ge $(($2 - 8)) ] && [ "$1" -le $(($2 + 8)) ]; }

xdotool key --window "$main" alt+e
xdotool key a
dialog=$(wait_window "Vellumate   Add Text")
[ -n "$dialog" ] || fail "Edit > Add text showed no dialog"
xdotool type --delay 20 "Hello"
xdotool key Return
wait_no_window "Vellumate   Add Text" || fail "Return in the Add Text dialog's edit field did not close it"

# Above the picture's black quarter the card is white but for the new line.
retry 60 ink_in added 1 $((top + 2)) 308 78 || fail "the added line is not painted on the card"
read -r w h x y <<<"$box"
[ "$w" -ge 20 ] && [ "$h" -ge 6 ] && [ "$h" -le 40 ] || fail "the added line's ink is $w x $h pixels, not a line of text"
[ "$x" -le 20 ] || fail "the added line starts $x pixels in, not at the card's left edge"

cx=$((X + x + w / 2))
cy=$((Y + y + h / 2))
# The line's ink right of the picture in $moved, the ink left at its old place in
# $old; true once the line is there alone, outlined (selected) or plain as $1 says.
line_moved() {
  local mh
  shot dragged
  moved=$(ink "$e2e_tmp/dragged.png" 120 $((top + 2)) $((WIDTH - 122)) 160)
  old=$(ink "$e2e_tmp/dragged.png" 1 $((top + 2)) 110 78)
  [ -n "$moved" ] && [ -z "$old" ] || return 1
  read -r _ mh _ _ <<<"$moved"
  if [ "$1" = outlined ]; then [ "$mh" -gt $((h + 2)) ]; else [ "$mh" -le $((h + 2)) ]; fi
}
xdotool mousemove "$cx" "$cy" mousedown 1 mousemove $((cx + 50)) $((cy + 20)) mousemove $((cx + 150)) $((cy + 60)) mouseup 1
# The pointer moves on once the program has taken the release, which outlines the
# dropped line: while the window manager holds the pointer for its click-to-focus,
# the X server may report the release where a later move of the pointer took it.
retry 60 line_moved outlined ||
  fail "the dragged line is not shown selected at a new place (ink there: ${moved:-none}, at its old place: ${old:-none})"
# A click on the empty card right of the picture drops the selection and its outline.
xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT - 12)) click 1
retry 60 line_moved plain
[ -n "$moved" ] || fail "the dragged line is not painted at its new place"
[ -z "$old" ] || fail "the line's old place still shows ink ($old) after the drag"
read -r w2 h2 x2 y2 <<<"$moved"
near "$x2" $((x + 150)) && near "$y2" $((y + 60)) ||
  fail "the line was dragged by 150, 60 but is painted at $x2, $y2 (it was at $x, $y)"
[ "$w2" -le $((w + 2)) ] && [ "$h2" -le $((h + 2)) ] || fail "the dragged line's ink is $w2 x $h2, it was $w x $h"

# While the picture is held with the button, the pointer itself is held inside the
# card: a move far past its lower-right corner leaves it at the card's edge.
xdotool mousemove $((X + 50)) $((Y + top + 80)) mousedown 1
xdotool mousemove $((X + 50 + 5)) $((Y + top + 80 + 5))
xdotool mousemove $((X + 700)) $((Y + top + 600))
# The move reaches the program first, which then pulls the pointer back: wait for
# the pointer to be inside the card.
pointer_inside() {
  eval "$(xdotool getmouselocation --shell | sed 's/^/ptr_/')"
  [ "$ptr_X" -lt $((X + 312)) ] && [ "$ptr_Y" -lt $((Y + top + 168)) ]
}
held=0
retry 60 pointer_inside && held=1
xdotool mouseup 1
[ "$held" = 1 ] || fail "the pointer left the card while the picture was held (at $ptr_X, $ptr_Y)"

# Unsaved changes may ask before closing; the test ends the program itself.
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "e2e canvas: 3 passed, 0 failed"
