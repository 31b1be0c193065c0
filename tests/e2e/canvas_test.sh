#!/usr/bin/env bash
# End to end: the card canvas of the real VELLUMAT under Xvfb.
#   a 160 x 240 picture put on the clipboard by xclip is pasted with Shift+Insert
#      and shown fitted to the card's height: 112 x 168 pixels at the top-left corner,
#      its black lower-right quarter black on the card, nothing of it further right.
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

"$bin/VELLUMAT" >"$e2e_tmp/run.log" 2>&1 &
pid=$!
chooser=$(wait_pid_window "$pid")
[ -n "$chooser" ] || fail "the start-up chooser did not appear"
xdotool windowactivate --sync "$chooser" 2>/dev/null || true
xdotool key --window "$chooser" Return
main=$(wait_window "Vellumate - \(Untitled\)")
[ -n "$main" ] || fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$main")"
top=$((HEIGHT - 168))  # the card lies under the menu bar
xdotool windowactivate --sync "$main" 2>/dev/null || true

xdotool key --window "$main" shift+Insert
for i in $(seq 1 50); do
  shot pasted
  m=$(mean "$e2e_tmp/pasted.png" 70 $((top + 100)) 30 40)
  dark "$m" && break
done
dark "$(mean "$e2e_tmp/pasted.png" 70 $((top + 100)) 30 40)" || fail "the picture's black quarter is not on the card"
dark "$(mean "$e2e_tmp/pasted.png" 10 $((top + 100)) 30 40)" && fail "the picture's white quarter shows dark"
dark "$(mean "$e2e_tmp/pasted.png" 130 $((top + 100)) 100 40)" && fail "the picture reaches past its fitted width"

# FIXME: the second road, a line added through Edit > Add text and dragged, does not
# run here yet: under Xvfb without a window manager the Add Text dialog does not
# reliably get the typed keys and Return.

# Unsaved changes may ask before closing; the test ends the program itself.
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "e2e canvas: 1 passed, 0 failed"
