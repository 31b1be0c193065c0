#!/usr/bin/env bash
# End to end: the real VELLUMAT under Xvfb, driven with xdotool as a user would.
#   1. chooser, Enter: the main window "Vellumate - (Untitled)" with the business card's
#      client area (312 x 168 at 96 dpi) under the menu bar; File > Exit ends with 0.
#   2. Esc in the chooser ends the program with 0 and no main window is ever shown.
bin=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb

start_business_card "$e2e_tmp/run1.log"
window_geometry "$main"
[ "$WIDTH" -eq 312 ] || fail "main window is $WIDTH pixels wide, expected the card's 312"
[ "$HEIGHT" -gt 168 ] || fail "main window height $HEIGHT leaves no room for the card under the menu bar"
if [ -n "${VELLUMATE_SHOTS:-}" ]; then import -window root "$VELLUMATE_SHOTS/vellumat-main.png"; fi
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+f
xdotool key x
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "File > Exit ended with $exit_code, expected 0 (log: $(cat "$e2e_tmp/run1.log"))"

"$bin/VELLUMAT" >"$e2e_tmp/run2.log" 2>&1 &
pid=$!
chooser=$(wait_pid_window "$pid")
[ -n "$chooser" ] || fail "the start-up chooser did not appear the second time"
press_keys "$chooser" Escape
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "Esc in the chooser ended with $exit_code, expected 0"
if xdotool search --name "Vellumate - " >/dev/null 2>&1; then fail "a main window was shown after Esc"; fi
echo "e2e vellumat: 2 passed, 0 failed"
