#!/usr/bin/env bash
# End to end: card files with names beyond ASCII, under a UTF-8 locale, with the real
# VELLUMAT under Xvfb, driven with xdotool.
#   1. Save As "Müller" writes the name in UTF-8 (not in the program's own 8-bit
#      characters) and the title shows it.
#   2. Grüße.vmd opens by typing its name and by a double click on its row (the
#      first of the file list), and the title reads it right.
#   3. Łódź.vmd, whose Ł and ź the program's characters lack, is picked in the list
#      and opens (it is no wildcard), and Save writes over it, not beside it. Śódź.vmd
#      beside it, which would list alike, lists as "�ód�~2.vmd" and opens and saves
#      its own file.
#   4. Käse.vmd named in old Latin-1 bytes opens when its name is typed.
#   5. Grüße.vmd named on the command line opens with its name in the title.
bin=$1
. "$(dirname "$0")/xvfb.sh"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
start_xvfb
# A German keyboard has keys of its own for ü, ß and ä, as a user who types such
# names has. Without it xdotool types them by remapping a spare key for each one,
# and a program slow to read the map may find the key's old meaning, or none.
setxkbmap -layout de || fail "no German keyboard layout"

work=$e2e_tmp/work
mkdir -p "$work"
cd "$work" || fail "no work folder"

mueller=$(printf 'M\303\274ller.vmd')
gruesse=$(printf 'Gr\303\274\303\237e.vmd')
lodz=$(printf '\305\201\303\263d\305\272.vmd')
sodz=$(printf '\305\232\303\263d\305\272.vmd')
kaese=$(printf 'K\344se.vmd')

# Waits until the main window's title is exactly $1, as the desktop reads it.
expect_title() {
  local got
  timeout 20 bash -c 'until [ "$(xprop -id "$1" _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME(UTF8_STRING) = \"$2\"" ]; do :; done' \
    _ "$main" "$1" || {
    got=$(xprop -id "$main" _NET_WM_NAME 2>/dev/null)
    fail "the title never read '$1' ($got; log: $(cat "$e2e_tmp/run.log"))"
  }
}

menu() {  # menu KEY: a command of the File menu
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key alt+f
  xdotool key "$1"
}

# The Open dialog, with the focus in its name field.
open_dialog() {
  menu o
  dlg=$(wait_window "^Vellumate Open$")
  [ -n "$dlg" ] || fail "no Open dialog"
  xdotool windowactivate --sync "$dlg" 2>/dev/null || true
  xdotool windowfocus --sync "$dlg" 2>/dev/null || true
}

new_card() {
  menu n
  expect_title "Vellumate - (Untitled)"
}

start_business_card

menu a
dlg=$(wait_window "^Vellumate Save As$")
[ -n "$dlg" ] || fail "no Save As dialog"
xdotool windowactivate --sync "$dlg" 2>/dev/null || true
xdotool type --window "$dlg" --delay 20 "Müller"
press_keys "$dlg" Return
expect_title "Vellumate - ($mueller)"
[ -f "$mueller" ] || fail "Save As made no file named in UTF-8: $(ls | od -An -c)"
ls | grep -a ller | od -An -tx1 | grep -q '4d c3 bc 6c 6c 65 72' || fail "the name's bytes: $(ls | od -An -tx1)"
[ ! -e "$(printf 'M\374ller.vmd')" ] || fail "Save As wrote the Latin-1 name"
for name in "$gruesse" "$lodz" "$sodz" "$kaese"; do cp "$mueller" "$name"; done

new_card
open_dialog
xdotool type --window "$dlg" --delay 20 "Grüße"
press_keys "$dlg" Return
expect_title "Vellumate - ($gruesse)"

# The file list starts 14, 94 pixels into the dialog; Grüße.vmd sorts first.
new_card
open_dialog
xdotool mousemove --window "$dlg" 40 104 click --repeat 2 --delay 80 1
expect_title "Vellumate - ($gruesse)"

# Łódź.vmd and Śódź.vmd sort last, in that order: picked with the keys in the list,
# each fills in the name field with its own name.
# Extra bytes on disk show whether Save writes this very file.
pick_and_save() {  # pick_and_save KEYS TITLE FILE OTHER
  new_card
  open_dialog
  xdotool mousemove --window "$dlg" 40 104 click 1
  press_keys "$dlg" $1 Return
  expect_title "Vellumate - ($2)"
  echo "not a card" >>"$3"
  local before other_size
  before=$(ls -a | wc -l)
  other_size=$(stat -c %s "$4")
  menu s
  timeout 20 bash -c 'until [ "$(stat -c %s "$1")" = 35 ]; do :; done' _ "$3" ||
    fail "Save did not write over $3 ($(stat -c %s "$3") bytes): $(ls | od -An -c)"
  [ "$(ls -a | wc -l)" = "$before" ] || fail "Save made a new file beside $3: $(ls | od -An -c)"
  [ "$(stat -c %s "$4")" = "$other_size" ] || fail "Save of $3 wrote its look-alike $4"
}
pick_and_save "End Up" "�ód�.vmd" "$lodz" "$sodz"
pick_and_save "End" "�ód�~2.vmd" "$sodz" "$lodz"

new_card
open_dialog
xdotool type --window "$dlg" --delay 20 "Käse"
press_keys "$dlg" Return
expect_title "Vellumate - (Käse.vmd)"

menu x
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "File > Exit ended with $exit_code, expected 0 (log: $(cat "$e2e_tmp/run.log"))"
"$bin/VELLUMAT" "$work/$gruesse" >"$e2e_tmp/run.log" 2>&1 &
pid=$!
main=$(wait_pid_window "$pid")
[ -n "$main" ] || fail "VELLUMAT with a card on its command line showed no window"
expect_title "Vellumate - ($gruesse)"
menu x
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "File > Exit ended with $exit_code, expected 0 (log: $(cat "$e2e_tmp/run.log"))"
echo "e2e names: 5 passed, 0 failed"
