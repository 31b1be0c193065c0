#!/usr/bin/env bash
# End to end: printing to a PDF file with the real VELLUMAT under Xvfb.
#   1. A business card with a picture (pasted from the clipboard), a text line and an
#      auto number from 1 by 1, printed Final with 2 copies (Return in the Copies
#      field presses Print Final): a 2-page PDF whose text holds the line and the
#      numbers 1 to 20.
#   2. The same card printed as a Sample: one page whose rendering shows the cutting
#      outline a quarter inch outside the first place.
bin=$1
. "$(dirname "$0")/xvfb.sh"
fail() { echo "e2e print: FAIL: $*"; exit 1; }
start_xvfb

out=$e2e_tmp/card.pdf
mkdir -p "$XDG_CONFIG_HOME/vellumate"
printf '[windows]\ndevice=Proof,PDF,%s\n' "$out" >"$XDG_CONFIG_HOME/vellumate/win.ini"

# A 40 x 20 black picture on the clipboard, owned by xclip until it is pasted.
convert -size 40x20 xc:black "$e2e_tmp/pic.png"
xclip -selection clipboard -t image/png -i "$e2e_tmp/pic.png" &
xclip_pid=$!

start_business_card
xdotool windowactivate --sync "$main" 2>/dev/null || true

# Each dialog is waited for by its caption before it gets its keys.
keys_to() {  # keys_to CAPTION-REGEX KEY...
  local w
  w=$(wait_window "$1")
  [ -n "$w" ] || fail "no window named '$1' (log: $(cat "$e2e_tmp/run.log"))"
  shift
  xdotool windowactivate --sync "$w" 2>/dev/null || true
  for k in "$@"; do
    case $k in
      type:*) xdotool type --delay 20 "${k#type:}" ;;
      *) xdotool key "$k" ;;
    esac
  done
}

# Waits, bounded, until no visible window has this name.
wait_gone() {
  for i in $(seq 1 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    timeout 0.1 tail -f /dev/null 2>/dev/null
  done
  fail "the window '$1' stayed"
}

xdotool key shift+Insert
xdotool key alt+e a
keys_to "Add Text" "type:Ann Example" alt+o
wait_gone "Add Text"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key alt+e n
keys_to "Auto Numbering" "type:1" Tab "type:1" Tab space
wait_gone "Auto Numbering"
xdotool windowactivate --sync "$main" 2>/dev/null || true

xdotool key alt+f p
keys_to "^Vellumate Print$" Tab Tab Tab Tab ctrl+a BackSpace "type:2" Return
keys_to "^Vellumate$" space
# The second prompt comes after the first sheet's page is out.
for i in $(seq 1 100); do
  [ "$(xdotool search --onlyvisible --name '^Vellumate$' 2>/dev/null | wc -l)" -gt 0 ] && break
  xdotool sync 2>/dev/null; timeout 0.1 tail -f /dev/null 2>/dev/null
done
keys_to "^Vellumate$" space

# The job has ended when the progress dialog is gone and the file is complete.
for i in $(seq 1 100); do
  [ -s "$out" ] && ! xdotool search --onlyvisible --name '^Vellumate Print$' >/dev/null 2>&1 && break
  timeout 0.1 tail -f /dev/null 2>/dev/null
done
[ -s "$out" ] || fail "no PDF was written (log: $(cat "$e2e_tmp/run.log"))"
pages=$(pdfinfo "$out" | awk '/^Pages:/ {print $2}')
[ "$pages" = 2 ] || fail "the final print has $pages pages, expected 2"
text=$(pdftotext "$out" -)
for n in $(seq 1 20); do
  grep -qx "$n" <<<"$(tr -s ' \f' '\n\n' <<<"$text")" || fail "number $n is not in the printed text"
done
[ "$(grep -o 'Ann Example' <<<"$text" | wc -l)" = 20 ] || fail "the text line is not on all 20 cards"
mv "$out" "$e2e_tmp/final.pdf"

xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key alt+f p
keys_to "^Vellumate Print$" alt+s
keys_to "^Vellumate$" space
for i in $(seq 1 100); do
  [ -s "$out" ] && ! xdotool search --onlyvisible --name '^Vellumate Print$' >/dev/null 2>&1 && break
  timeout 0.1 tail -f /dev/null 2>/dev/null
done
[ -s "$out" ] || fail "no PDF for the sample"
pages=$(pdfinfo "$out" | awk '/^Pages:/ {print $2}')
[ "$pages" = 1 ] || fail "the sample has $pages pages, expected 1"
# At 100 dpi the PDF printer's printable area starts a sixth of an inch (17 pixels)
# in; the outline runs from there to 3.5 x 2 inches further: its top edge at y 17,
# its right edge at x 367.
pdftoppm -r 100 -gray "$out" "$e2e_tmp/sample"
img=$(ls "$e2e_tmp"/sample*.pgm | head -n1)
darkest() { convert "$img" -crop "$1" -format '%[fx:minima.r]' info:; }
lightest() { convert "$img" -crop "$1" -format '%[fx:maxima.r]' info:; }
awk "BEGIN{exit !($(darkest 7x7+197+14) < 0.5)}" || fail "no outline along the top edge"
awk "BEGIN{exit !($(darkest 7x7+364+122) < 0.5)}" || fail "no outline along the right edge"
awk "BEGIN{exit !($(lightest 7x7+412+122) > 0.9)}" || fail "something printed right of the outline"
awk "BEGIN{exit !($(lightest 7x7+197+420) > 0.9)}" || fail "a second card was printed below the first"

xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key alt+f x
# The card was never saved: a save prompt may ask first; it is answered No.
for i in $(seq 1 30); do
  kill -0 "$pid" 2>/dev/null || break
  box=$(xdotool search --onlyvisible --name '^Vellumate$' 2>/dev/null | head -n1)
  if [ -n "$box" ]; then xdotool windowactivate --sync "$box" 2>/dev/null || true; xdotool key n; break; fi
  timeout 0.1 tail -f /dev/null 2>/dev/null
done
wait_exit "$pid" 20
kill "$xclip_pid" 2>/dev/null
[ "$exit_code" = 0 ] || fail "File > Exit ended with $exit_code (log: $(cat "$e2e_tmp/run.log"))"
echo "e2e print: 2 passed, 0 failed"
