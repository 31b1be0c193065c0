#!/usr/bin/env bash
# End to end: the recent cards of the real VELLUMAT under Xvfb, driven by real X input.
# A card opened from the command line is listed in win.ini with its full path; after
# the program is closed and started again, File > 1 opens that card.
bin=$1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
start_xvfb

work=$e2e_tmp/work
mkdir -p "$work/elsewhere"
cd "$work" || fail "no work folder"
card_file recent.vmd 0 "0:Come back"

"$bin/VELLUMAT" recent.vmd >"$e2e_tmp/run.log" 2>&1 &
pid=$!
main=$(wait_window "Vellumate - \(recent\.vmd\)")
[ -n "$main" ] || fail "the card did not open: $(cat "$e2e_tmp/run.log")"
press_keys "$main" alt+f x
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "File > Exit ended with $exit_code"
ini=$(ls "$XDG_CONFIG_HOME"/*/win.ini | head -n1)
grep -qx "Recent1=$work/recent.vmd" "$ini" || fail "win.ini does not list the card: $(cat "$ini")"

# Started again from another folder, with the card type chosen as usual.
cd "$work/elsewhere" || fail "no other folder"
start_business_card
press_keys "$main" alt+f 1
[ -n "$(wait_window "Vellumate - \(recent\.vmd\)")" ] || fail "File > 1 did not open the recent card"

press_keys "$main" alt+f x
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "File > Exit ended with $exit_code"
echo "e2e recent: 1 passed, 0 failed"
