#!/usr/bin/env bash
# End to end: VELLUMAT's command line, run as a user or a script runs it.
#   1. --print without any display (a card name with blanks, quotes and a backslash
#      comes through whole): a 100-sheet batch of numbered cards into a PDF
#      (pdfinfo: 100 pages; pdftotext: the numbers 1 to 1000, ten a page, in order),
#      a sample, a foil pass and auto text with too few elements; progress on stderr.
#   2. Failures: a missing card, a card of another version, a printer that cannot be
#      opened, a bad option value, an unknown option; each a line on stderr with the
#      exit code, no output file left, an older output file kept as it was.
#   3. --help and --version; without a display and without --print, a clear refusal
#      that names what is missing (no DISPLAY in a Wayland session, an X server
#      that does not answer), while --print still works there.
#   4. Under Xvfb, --print maps no window and prints the same; a card file named on
#      the command line (a name with blanks) opens at once with its own type and its
#      name in the title; no chooser.
bin=$(cd "$1" && pwd)
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
# What the programs say on stderr is checked line by line: a sanitizer build keeps
# its list of used suppressions to itself.
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:print_suppressions=0"

work=$e2e_tmp/work
mkdir -p "$work"
cd "$work" || exit 1
nodisplay() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}
expect_no_leftovers() {
  local left
  left=$(ls -A "$work" | grep -v -e '\.vmd$' -e '\.txt$' -e '\.log$' -e '^keep\.pdf$' -e "^$1\$" || true)
  [ -z "$left" ] || fail "files left behind: $left"
}

# --- 1. printing without a display ----------------------------------------------
card_file numbers.vmd 0 "2:###"
start=$(date +%s%N)
nodisplay "$bin/VELLUMAT" --print numbers.vmd --final 100 --output tickets.pdf 2>progress.log
code=$?
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$code" = 0 ] || fail "--final 100 ended with $code: $(tail -3 progress.log)"
echo "100 sheets in ${elapsed} ms"
pages=$(pdfinfo tickets.pdf | sed -n 's/^Pages: *//p')
[ "$pages" = 100 ] || fail "tickets.pdf has $pages pages, expected 100"
pdfinfo tickets.pdf | grep -q '^Title: *Vellumate$' || fail "the PDF's title is not the document name Vellumate"
[ "$(wc -l < progress.log)" = 100 ] || fail "expected one progress line a sheet, got $(wc -l < progress.log)"
[ "$(tail -1 progress.log)" = "numbers.vmd: Page 100 of 100" ] || fail "last progress line: $(tail -1 progress.log)"
pdftotext tickets.pdf - | grep -oE '[0-9]+' > numbers.txt
seq 1 1000 | cmp -s - numbers.txt || fail "the cards do not carry the numbers 1 to 1000 in order: $(head -c 200 numbers.txt)"
last=$(pdftotext -f 100 -l 100 tickets.pdf - | grep -oE '[0-9]+' | tr '\n' ' ')
[ "$last" = "991 992 993 994 995 996 997 998 999 1000 " ] || fail "sheet 100 shows: $last"
expect_no_leftovers tickets.pdf
rm -f numbers.txt

# Blanks, quotes and backslashes in a name reach the program as they were typed.
odd='odd "name" \ x.vmd'
cp numbers.vmd "$odd"
nodisplay "$bin/VELLUMAT" --print "$odd" --sample --output sample.pdf 2>odd.log || fail "--sample of [$odd] failed: $(cat odd.log)"
[ "$(cat odd.log)" = "$odd: Page 1 of 1" ] || fail "the name came through as: $(cat odd.log)"
rm -f "$odd"
nodisplay "$bin/VELLUMAT" --print numbers.vmd --sample --output sample.pdf 2>/dev/null || fail "--sample failed"
[ "$(pdfinfo sample.pdf | sed -n 's/^Pages: *//p')" = 1 ] || fail "a sample is one page"
[ "$(pdftotext sample.pdf - | grep -oE '[0-9]+' | tr '\n' ' ')" = "1 " ] || fail "a sample shows the first number only"
nodisplay "$bin/VELLUMAT" --print numbers.vmd --foil --output foil.pdf 2>foil.log || fail "--foil failed"
[ "$(pdfinfo foil.pdf | sed -n 's/^Pages: *//p')" = 1 ] || fail "a foil pass is one page"
[ -z "$(pdftotext foil.pdf - | tr -d ' \n\f')" ] || fail "a foil pass prints nothing"
[ ! -s foil.log ] || fail "a foil pass shows no progress: $(cat foil.log)"

card_file badges.vmd 2 "1:<name>" "0:Guest"
printf 'Ann,"Bob Brown"\nCy\n' > names.txt
nodisplay "$bin/VELLUMAT" --print badges.vmd --autotext names.txt --final 2 --output badges.pdf 2>badges.log
code=$?
[ "$code" = 0 ] || fail "auto text with too few elements ended with $code: $(cat badges.log)"
grep -q '^VELLUMAT: warning: Not enough text elements to fill all cards\.' badges.log ||
  fail "the missing elements are not reported: $(cat badges.log)"
text=$(pdftotext badges.pdf - | tr -s ' \n\f' ' ')
[ "$(grep -o Guest <<<"$text" | wc -l)" = 8 ] || fail "two sheets of four invitations should say Guest 8 times: $text"
case "$text" in *Ann*"Bob Brown"*Cy*) ;; *) fail "the elements are not printed in order: $text" ;; esac
rm -f tickets.pdf sample.pdf foil.pdf badges.pdf

# --- 2. failures ------------------------------------------------------------------
echo "an older file" > keep.pdf
expect_failure() {  # CODE EXPECTED_LAST_LINE ARGS...
  local want=$1 line=$2
  shift 2
  nodisplay "$bin/VELLUMAT" "$@" >out.log 2>err.log
  local code=$?
  [ "$code" = "$want" ] || fail "VELLUMAT $* ended with $code, expected $want: $(cat err.log)"
  [ "$(tail -1 err.log)" = "$line" ] || [ "$(head -1 err.log)" = "$line" ] ||
    fail "VELLUMAT $* said [$(cat err.log)], expected [$line]"
  [ "$(cat keep.pdf)" = "an older file" ] || fail "VELLUMAT $* changed the older output file"
  rm -f out.log err.log
  expect_no_leftovers ""
}
expect_failure 1 "VELLUMAT: Error 2 opening nosuch.vmd." --print nosuch.vmd --output keep.pdf
printf 'Vellumate v2.09 Data File\0&\xd1\x00\x00\x00\x00\x00\x00\x00' > old.vmd
expect_failure 1 "VELLUMAT: old.vmd: Incorrect file version" --print old.vmd --output keep.pdf
expect_failure 1 "VELLUMAT: Error 2 opening gone.txt." --print badges.vmd --autotext gone.txt --output keep.pdf
expect_failure 1 'VELLUMAT: Cannot Access Printer "Desk,NOSUCH,LPT1:"' --print numbers.vmd --device Desk,NOSUCH,LPT1:
expect_failure 1 "VELLUMAT: the printer PDF Printer asks for a file name; give it with --output" --print numbers.vmd
expect_failure 1 "VELLUMAT: --final takes a number of sheets from 1 to 32767, not 'many'" --print numbers.vmd --final many
expect_failure 2 "VELLUMAT: unrecognized option '--colour'" --print numbers.vmd --colour
expect_failure 2 "VELLUMAT: option '--output' requires an argument" --print numbers.vmd --output
expect_failure 1 "VELLUMAT: Cannot write to $work/no/such/dir/x.pdf." --print numbers.vmd --output "$work/no/such/dir/x.pdf"
expect_failure 1 "VELLUMAT: Cannot write to $work." --print numbers.vmd --output "$work"  # a folder
[ -d "$work" ] || fail "a folder named as the output was replaced"

# --- 3. help, version, no display ------------------------------------------------
nodisplay "$bin/VELLUMAT" --help >help.txt 2>&1 || fail "--help did not end with 0"
head -1 help.txt | grep -q '^Usage: VELLUMAT \[FILE.vmd\]$' || fail "--help starts with: $(head -1 help.txt)"
nodisplay "$bin/VELLUMAT" --version >version.txt 2>&1 || fail "--version did not end with 0"
grep -q '^VELLUMAT (Vellumate) [0-9]' version.txt && grep -q '^win16 layer .* on Qt 6' version.txt ||
  fail "--version says: $(cat version.txt)"
nodisplay "$bin/VELLUMAT" numbers.vmd >nodisplay.log 2>&1
code=$?
[ "$code" = 1 ] || fail "without a display VELLUMAT ended with $code, expected 1"
grep -q 'no display' nodisplay.log || fail "without a display VELLUMAT said: $(cat nodisplay.log)"
# No X server in reach: each way of missing it is named, and printing still works.
free=200
while [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done
while IFS='|' read -r setting said; do
  nodisplay $setting "$bin/VELLUMAT" numbers.vmd >nodisplay.log 2>&1
  code=$?
  [ "$code" = 1 ] || fail "with $setting VELLUMAT ended with $code, expected 1"
  [ "$(cat nodisplay.log)" = "VELLUMAT: $said" ] || fail "with $setting VELLUMAT said: $(cat nodisplay.log)"
  nodisplay $setting "$bin/VELLUMAT" --print numbers.vmd --sample --output sample.pdf 2>/dev/null ||
    fail "with $setting --print failed"
done <<EOF_CASES
WAYLAND_DISPLAY=wayland-0|no X server to show windows on: DISPLAY is not set, the Wayland session offers no Xwayland
DISPLAY=:$free|no X server answers on display :$free (DISPLAY)
DISPLAY=:$free WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=xcb|no X server answers on display :$free (DISPLAY)
EOF_CASES
rm -f help.txt version.txt nodisplay.log

# --- 4. a card file opened from the command line ------------------------------------
start_xvfb
# With a display, --print maps no window (the X server tells of every window mapped
# on the screen) and prints the same.
stdbuf -oL xev -root -event substructure -event property >"$e2e_tmp/maps.log" 2>&1 &
xev_pid=$!
# Listening once it reports a change of a property of the screen.
timeout 10 bash -c "until grep -q PropertyNotify '$e2e_tmp/maps.log'; do xprop -root -f _VELLUMATE_E2E 8s -set _VELLUMATE_E2E x; done" ||
  fail "xev did not start listening"
"$bin/VELLUMAT" --print numbers.vmd --final 2 --output shown.pdf 2>"$e2e_tmp/shown.log" ||
  fail "--print with a display failed: $(cat "$e2e_tmp/shown.log")"
kill "$xev_pid" 2>/dev/null
wait "$xev_pid" 2>/dev/null
if grep -q '^MapNotify' "$e2e_tmp/maps.log"; then fail "--print showed a window: $(grep -A2 '^MapNotify' "$e2e_tmp/maps.log")"; fi
[ "$(pdftotext shown.pdf - | grep -oE '[0-9]+' | tr '\n' ' ')" = "$(seq 1 20 | tr '\n' ' ')" ] ||
  fail "--print with a display printed: $(pdftotext shown.pdf - | tr '\n' ' ')"
rm -f shown.pdf
card_file "my party.vmd" 2 "0:You are invited"
"$bin/VELLUMAT" "$work/my party.vmd" >"$e2e_tmp/open.log" 2>&1 &
pid=$!
main=$(wait_window "Vellumate - \(my party.vmd\)")
[ -n "$main" ] || fail "no main window titled 'Vellumate - (my party.vmd)' (log: $(cat "$e2e_tmp/open.log"))"
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -eq 312 ] || fail "the invitation's window is $WIDTH pixels wide, expected 312"
[ "$HEIGHT" -gt 432 ] || fail "the invitation's window is $HEIGHT high: not the invitation's 432 under the menu bar"
shown=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
[ "$shown" = 1 ] || fail "$shown windows are up; the chooser must not be shown"
if [ -n "${VELLUMATE_SHOTS:-}" ]; then import -window root "$VELLUMATE_SHOTS/cmdline-open.png"; fi
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+f
xdotool key x
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "File > Exit ended with $exit_code"
echo "e2e cmdline: passed"
