#!/usr/bin/env bash
# End to end: typing on German and French keyboard layouts into the real VELLUMAT.
# In Add Text, with the German layout a, Shift+7, b, AltGr+Q, ä, Shift+2, c; then with
# the French layout é, the dead circumflex and e, AltGr+E: the line holds
# a/b@ä"céê€ and the card file saved with it holds those characters as the
# card's 8-bit characters.
bin=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb
command -v setxkbmap >/dev/null || fail "setxkbmap is missing"

work=$e2e_tmp/work
mkdir -p "$work"
cd "$work" || fail "no work folder"

start_business_card
press_keys "$main" alt+e a
add=$(wait_window "Vellumate   Add Text")
[ -n "$add" ] || fail "Edit > Add text showed no dialog"
setxkbmap de || fail "no German layout"
xdotool key --delay 20 a shift+7 b ISO_Level3_Shift+q adiaeresis shift+2 c
setxkbmap fr || fail "no French layout"
xdotool key --delay 20 eacute dead_circumflex e ISO_Level3_Shift+e
setxkbmap us
press_keys "$add" Return
wait_no_window "Vellumate   Add Text" || fail "the Add Text dialog did not close"

press_keys "$main" alt+f a
saveas=$(wait_window "^Vellumate Save As$")
[ -n "$saveas" ] || fail "no Save As dialog"
xdotool type --delay 20 "keys"
press_keys "$saveas" Return
[ -n "$(wait_window "Vellumate - \(keys\.vmd\)")" ] || fail "the card was not saved"
LC_ALL=C grep -qa $'a/b@\xe4"c\xe9\xea\x80' keys.vmd ||
  fail "the saved line is not a/b@ä\"céê€: $(LC_ALL=C strings -n 3 keys.vmd | head -5)"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "e2e keyboard: 1 passed, 0 failed"
