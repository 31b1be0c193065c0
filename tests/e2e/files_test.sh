#!/usr/bin/env bash
# End to end: card files with the real VELLUMAT under Xvfb, driven with xdotool.
#   1. File > Save as, a name typed and Return pressed in the name field: the card
#      is written as card1.vmd (an empty card is its 35-byte header) and the title
#      shows the name.
#   2. File > New gives an untitled card; File > Open with that name and a click on
#      OK reads it back and the title follows.
#   3. File > Open of a FIFO named like a card says why at once (a message box)
#      instead of freezing in open(), and the card stays as it was.
#   4. A picture from another program that Qt will not decode (9000 x 9000 RGB, past
#      its allocation limit) and one wider than a bitmap holds: Paste says so in a
#      message box each time.
bin=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb

work=$e2e_tmp/work
mkdir -p "$work"
cd "$work" || fail "no work folder"

# Waits until the main window's title reads $1 (a pattern for xdotool).
wait_title() {
  [ -n "$(wait_window "$1")" ] || fail "the title never read '$1' (windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr "\n" "|"))"
}

# Activates the window whose title matches $1, types $2 into it and clicks its
# OK button at $3 $4 (pixels from the window's corner), or presses Return when
# $3 is "Return".
type_into() {
  local w
  w=$(wait_window "$1")
  [ -n "$w" ] || fail "no window '$1'"
  xdotool windowactivate --sync "$w" 2>/dev/null || true
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  xdotool type --window "$w" --delay 20 "$2"
  if [ "$3" = Return ]; then
    press_keys "$w" Return
  else
    xdotool mousemove --window "$w" "$3" "$4" click 1
  fi
}

start_business_card

xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key alt+f
xdotool key a
type_into "^Vellumate Save As$" "card1" Return
wait_title "Vellumate - \(card1\.vmd\)"
[ -f card1.vmd ] || fail "Save As wrote no card1.vmd"
size=$(stat -c %s card1.vmd)
[ "$size" -eq 35 ] || fail "card1.vmd is $size bytes, expected the 35 of an empty card"

xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key alt+f
xdotool key n
wait_title "Vellumate - \(Untitled\)"

xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key alt+f
xdotool key o
type_into "^Vellumate Open$" "card1" 72 204
wait_title "Vellumate - \(card1\.vmd\)"

# A message box of the program ("Vellumate") comes up, and Return closes it.
answer_box() {
  local box
  box=$(wait_window "^Vellumate$")
  [ -n "$box" ] || fail "$1: no message box came up"
  press_keys "$box" Return
  wait_no_window "^Vellumate$" || fail "$1: the message box did not close"
}

mkfifo fifo.vmd
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key alt+f
xdotool key o
type_into "^Vellumate Open$" "fifo" Return
answer_box "File > Open of a FIFO"
wait_title "Vellumate - \(card1\.vmd\)"

# 185 bytes of PNG that claim 9000 x 9000 pixels of colour.
echo "iVBORw0KGgoAAAANSUhEUgAAIygAACMoCAIAAADit+XtAAAAgElEQVR42u3BMQEAAADCoPVPbQ0PoAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA4NsApfMAAWTGDBsAAAAASUVORK5CYII=" |
  base64 -d >"$e2e_tmp/huge.png"
# 89 bytes of PNG: 40000 x 2 black pixels.
echo "iVBORw0KGgoAAAANSUhEUgAAnEAAAAACAQAAAAATj4SHAAAAIElEQVR42u3BAQ0AAADCoPdPbQ8HFAAAAAAAAAAAADwYJxIAAUx7L00AAAAASUVORK5CYII=" |
  base64 -d >"$e2e_tmp/wide.png"
for pic in huge wide; do
  xclip -selection clipboard -t image/png -i "$e2e_tmp/$pic.png"
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  press_keys "$main" shift+Insert
  answer_box "Paste of the $pic picture"
done

xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key alt+f
xdotool key x
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "File > Exit ended with $exit_code, expected 0 (log: $(cat "$e2e_tmp/run.log"))"
echo "e2e files: 4 passed, 0 failed"
