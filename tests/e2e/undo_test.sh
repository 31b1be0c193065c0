#!/usr/bin/env bash
# End to end: Undo and Redo in the real VELLUMAT under Xvfb, driven by real X input.
# A card with one line is opened from the command line; the real pointer drags the
# line, Ctrl+S saves the moved card; Ctrl+Z and Ctrl+S give back the file as it
# was opened, byte for byte; Ctrl+Y and Ctrl+S the moved card again; Alt+Backspace
# and Ctrl+S the opened one once more.
bin=$1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
start_xvfb

work=$e2e_tmp/work
mkdir -p "$work"
cd "$work" || fail "no work folder"
card_file card.vmd 0 "0:Move me"
cp card.vmd opened.vmd

# Waits (20 seconds at most) until card.vmd is, or with "not" is not, the file $1.
wait_file() {
  if [ "$1" = not ]; then
    timeout 20 bash -c 'while cmp -s card.vmd "$1"; do :; done' _ "$2"
  else
    timeout 20 bash -c 'until cmp -s card.vmd "$1"; do :; done' _ "$1"
  fi
}

"$bin/VELLUMAT" card.vmd >"$e2e_tmp/run.log" 2>&1 &
pid=$!
main=$(wait_window "Vellumate - \(card\.vmd\)")
[ -n "$main" ] || fail "the card did not open: $(cat "$e2e_tmp/run.log")"
window_geometry "$main"
top=$((HEIGHT - 168)) # the card lies under the menu bar

# The line's rectangle runs from 6, 6 to 200, 24 pixels of the card.
cx=$((X + 100))
cy=$((Y + top + 15))
xdotool mousemove "$cx" "$cy" mousedown 1 mousemove $((cx + 30)) $((cy + 15)) mousemove $((cx + 60)) $((cy + 30)) mouseup 1
press_keys "$main" ctrl+s
wait_file not opened.vmd || fail "Ctrl+S after the drag saved no moved card"
cp card.vmd moved.vmd

press_keys "$main" ctrl+z ctrl+s
wait_file opened.vmd || fail "Ctrl+Z and Ctrl+S did not give back the card as it was opened: $(cmp card.vmd opened.vmd)"

press_keys "$main" ctrl+y ctrl+s
wait_file moved.vmd || fail "Ctrl+Y and Ctrl+S did not give back the moved card: $(cmp card.vmd moved.vmd)"

# Alt+Backspace undoes too.
press_keys "$main" alt+BackSpace ctrl+s
wait_file opened.vmd || fail "Alt+Backspace and Ctrl+S did not give back the card as it was opened"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "e2e undo: 1 passed, 0 failed"
