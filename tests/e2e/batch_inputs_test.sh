#!/usr/bin/env bash
# End to end: a print from the command line meets settings and file names that are
# not what they should be.
#   1. win.ini that is a FIFO, a link to /dev/zero or /dev/urandom, or 200 MB: the
#      print runs at once with the given printer, peaks no higher than with a small
#      win.ini, and says once on stderr that win.ini was not read and why. A win.ini
#      that starts with a UTF-8 byte-order mark is read.
#   2. --output that is the card or the auto-text file, by any spelling: exit 2 with
#      a message, the file untouched; --output through a link writes the file the
#      link names and keeps the link.
#   3. A disk that fills up under the print (an LD_PRELOAD shim that fails writes
#      with ENOSPC after 16 KB): exit 1, a message that names the file and the
#      full disk, no file and no part of one left.
bin=$(cd "$1" && pwd)
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:print_suppressions=0"
fail() { echo "e2e batch inputs: FAIL: $*"; exit 1; }
nodisplay() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}
work=$e2e_tmp/work
mkdir -p "$work"
cd "$work" || exit 1
card_file card.vmd 0 "0:Hello"
printf 'Ann\nBob\n' > names.txt
device="PDF Printer,PDF,FILE:"

# peak KB of resident memory of one print, its stderr in err.log
print_peak() {
  nodisplay timeout 60 /usr/bin/time -f '%M' -o peak.txt "$bin/VELLUMAT" --print card.vmd --sample "$@" 2>err.log
  code=$?
  peak=$(tail -1 peak.txt)
}

# --- 1. win.ini ---------------------------------------------------------------
print_peak --output first.pdf
[ "$code" = 0 ] || fail "a print with a new win.ini ended with $code: $(cat err.log)"
ini=$(find "$XDG_CONFIG_HOME" -name win.ini | head -1)
[ -f "$ini" ] || fail "the first print made no win.ini under $XDG_CONFIG_HOME"
base=$peak
echo "peak with a small win.ini: $base KB"

mkfifo "$work/pipe"
for kind in fifo zero urandom fifolink large; do
  rm -f "$ini"
  case $kind in
    fifo) mkfifo "$ini" ;;
    zero) ln -s /dev/zero "$ini" ;;
    urandom) ln -s /dev/urandom "$ini" ;;
    fifolink) ln -s "$work/pipe" "$ini" ;;
    large) { printf '[windows]\n'; head -c $((200 << 20)) /dev/zero | tr '\0' ';'; } > "$ini" ;;
  esac
  start=$(date +%s%N)
  print_peak --output "$kind.pdf"
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$code" = 0 ] || fail "win.ini as $kind: the print ended with $code after $ms ms: $(cat err.log)"
  [ -s "$kind.pdf" ] || fail "win.ini as $kind: no PDF"
  reason="it is not a regular file"
  [ "$kind" = large ] && reason="it is larger than 1 MB"
  told=$(grep -c "win.ini was not read: $reason" err.log)
  [ "$told" = 1 ] || fail "win.ini as $kind: told $told times: $(cat err.log)"
  [ "$peak" -lt $((base + 30000)) ] || fail "win.ini as $kind: peak $peak KB, with a small win.ini $base KB"
  echo "win.ini as $kind: $ms ms, peak $peak KB"
done

rm -f "$ini"
printf '\xef\xbb\xbf[windows]\r\ndevice=Marked,PDF,%s\r\n' "$work/marked.pdf" > "$ini"
print_peak
[ "$code" = 0 ] && [ -s marked.pdf ] || fail "a win.ini with a byte-order mark was not read: $code, $(cat err.log)"
if grep -q "not read" err.log; then fail "a win.ini with a byte-order mark brought: $(cat err.log)"; fi

# --- 2. --output ----------------------------------------------------------------
cp card.vmd card.keep
ln card.vmd hardlink.vmd
mkdir sub
for out in card.vmd ./card.vmd "sub/../card.vmd" "$work/card.vmd" hardlink.vmd; do
  nodisplay "$bin/VELLUMAT" --print card.vmd --output "$out" --device "$device" 2>err.log
  code=$?
  [ "$code" = 2 ] || fail "--output $out onto the card ended with $code: $(cat err.log)"
  grep -q "^VELLUMAT: the output $out is the card file card.vmd" err.log || fail "--output $out said: $(cat err.log)"
  cmp -s card.vmd card.keep || fail "--output $out changed the card"
done
cp names.txt names.keep
nodisplay "$bin/VELLUMAT" --print card.vmd --autotext names.txt --output ./names.txt --device "$device" 2>err.log
code=$?
[ "$code" = 2 ] || fail "--output onto the auto-text file ended with $code: $(cat err.log)"
grep -q "is the auto-text file names.txt" err.log || fail "--output onto the auto-text file said: $(cat err.log)"
cmp -s names.txt names.keep || fail "--output changed the auto-text file"

mkdir -p real
ln -s real/sheets.pdf link.pdf
nodisplay "$bin/VELLUMAT" --print card.vmd --output link.pdf --device "$device" 2>err.log ||
  fail "--output through a link failed: $(cat err.log)"
[ -L link.pdf ] || fail "--output through a link replaced the link"
[ "$(head -c 4 real/sheets.pdf)" = "%PDF" ] || fail "--output through a link did not write the file it names"

# --- 3. a full disk -----------------------------------------------------------------
card_file numbers.vmd 0 "2:###"
ls -A >before.lst
ENOSPC_AFTER=16384 LD_PRELOAD="$bin/enospc_shim.so" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
  nodisplay "$bin/VELLUMAT" --print numbers.vmd --final 50 --output "$work/full.pdf" 2>err.log
code=$?
[ "$code" = 1 ] || fail "a print onto a full disk ended with $code: $(tail -3 err.log)"
grep -qx "VELLUMAT: Cannot write $work/full.pdf: No space left on device." err.log ||
  fail "a print onto a full disk said: $(grep -v Page err.log)"
[ ! -e full.pdf ] || fail "a print onto a full disk left full.pdf"
[ "$(ls -A)" = "$(cat before.lst)" ] || fail "a print onto a full disk left: $(ls -A)"
echo "e2e batch inputs: passed"
