#!/usr/bin/env bash
# End to end: File > Print preview with the real VELLUMAT under Xvfb and openbox,
# driven by real X keys.
#   A business card with an auto number; Print Foil with Copies 3 keeps the count.
#   The preview opens from the File menu on sheet 1 of 3 with the cards on it; Page
#   Down shows another sheet (its numbers differ), Page Up the first one again pixel
#   for pixel, and Escape closes the window.
bin=$1
. "$(dirname "$0")/xvfb.sh"
fail() { echo "e2e preview: FAIL: $*"; exit 1; }
start_xvfb

out=$e2e_tmp/foil.pdf
mkdir -p "$XDG_CONFIG_HOME/win16"
printf '[windows]\ndevice=Proof,PDF,%s\n' "$out" >"$XDG_CONFIG_HOME/win16/win.ini"

start_business_card

keys_to() {  # keys_to CAPTION-REGEX KEY...
  local w
  w=$(wait_window "$1")
  [ -n "$w" ] || fail "no window named '$1' (log: $(cat "$e2e_tmp/run.log"))"
  shift
  press_keys "$w" "$@"
}

press_keys "$main" alt+e n
keys_to "Auto Numbering" 1 Tab 1 Tab space
wait_no_window "Auto Numbering" || fail "the Auto Numbering dialog stayed"

press_keys "$main" alt+f p
keys_to "^Vellumate Print$" Tab Tab Tab Tab ctrl+a BackSpace 3 alt+f
for i in $(seq 1 100); do
  [ -s "$out" ] && ! xdotool search --onlyvisible --name '^Vellumate Print$' >/dev/null 2>&1 && break
  timeout 0.1 tail -f /dev/null 2>/dev/null
done
[ -s "$out" ] || fail "the foil pass wrote no PDF (log: $(cat "$e2e_tmp/run.log"))"

# The preview's window as it is on the screen, into FILE.
shot() { import -window "$preview" "$1" 2>/dev/null || fail "no screenshot of the preview"; }
# Pixels that differ between two screenshots.
differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

press_keys "$main" alt+f v
preview=$(wait_window "^Vellumate Print Preview$")
[ -n "$preview" ] || fail "File > Print preview opened no window (log: $(cat "$e2e_tmp/run.log"))"
# The window is drawn once it is mapped; it is taken when two shots agree.
shot "$e2e_tmp/a.png"
for i in $(seq 1 50); do
  shot "$e2e_tmp/first.png"
  [ "$(differ "$e2e_tmp/a.png" "$e2e_tmp/first.png")" = 0 ] && break
  cp "$e2e_tmp/first.png" "$e2e_tmp/a.png"
done
window_geometry "$preview"
# The cards of sheet 1 are on the paper: it holds dark pixels below the buttons.
[ -n "$(ink "$e2e_tmp/first.png" 0 40 "$WIDTH" $((HEIGHT - 40)))" ] || fail "the preview shows no cards"

press_keys "$preview" Next
for i in $(seq 1 100); do
  shot "$e2e_tmp/second.png"
  [ "$(differ "$e2e_tmp/first.png" "$e2e_tmp/second.png")" != 0 ] && break
done
[ "$(differ "$e2e_tmp/first.png" "$e2e_tmp/second.png")" != 0 ] || fail "Page Down showed the same sheet"

press_keys "$preview" Prior
for i in $(seq 1 100); do
  shot "$e2e_tmp/again.png"
  [ "$(differ "$e2e_tmp/first.png" "$e2e_tmp/again.png")" = 0 ] && break
done
[ "$(differ "$e2e_tmp/first.png" "$e2e_tmp/again.png")" = 0 ] || fail "Page Up did not show the first sheet again"

press_keys "$preview" Escape
wait_no_window "^Vellumate Print Preview$" || fail "Escape did not close the preview"

press_keys "$main" alt+f x
# The card was never saved: the save prompt is answered No.
for i in $(seq 1 30); do
  kill -0 "$pid" 2>/dev/null || break
  box=$(xdotool search --onlyvisible --name '^Vellumate$' 2>/dev/null | head -n1)
  if [ -n "$box" ]; then press_keys "$box" n; break; fi
  timeout 0.1 tail -f /dev/null 2>/dev/null
done
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "File > Exit ended with $exit_code (log: $(cat "$e2e_tmp/run.log"))"
echo "e2e preview: 1 passed, 0 failed"
