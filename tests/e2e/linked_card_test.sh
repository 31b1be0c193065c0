#!/usr/bin/env bash
# End to end: a card with a second name (a hard link) saved by the real VELLUMAT
# onto a disk that fills up under the save (an LD_PRELOAD shim: the folder has
# 16 KB of room). The card opened by one name gets a large picture pasted and is
# saved: the save says it failed, and both names still hold the card as it was,
# byte for byte, one file with two names; no copy of it is left behind.
bin=$(cd "$1" && pwd)
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:print_suppressions=0"
start_xvfb
disk=$e2e_tmp/disk
mkdir -p "$disk/cards" "$disk/state"
export XDG_STATE_HOME=$disk/state
cd "$disk/cards" || exit 1
card_file small.vmd 0 "0:Hello"
ln small.vmd other.vmd
cp small.vmd "$e2e_tmp/keep.vmd"

convert -size 600x400 gradient:black-white "PNG24:$e2e_tmp/picture.png"
xclip -selection clipboard -t image/png -i "$e2e_tmp/picture.png"
timeout 20 bash -c 'until xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; do sleep 0.05; done' ||
  fail "xclip did not offer the picture"

log=$e2e_tmp/vellumat.log
ENOSPC_DIR=$disk ENOSPC_AFTER=16384 LD_PRELOAD="$bin/enospc_shim.so" WIN16_TRACE=1 \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$bin/VELLUMAT" "$disk/cards/small.vmd" >"$log" 2>&1 &
pid=$!
main=$(wait_window "Vellumate - \(small.vmd\)")
[ -n "$main" ] || fail "the card did not open (log: $(tail -5 "$log"))"
press_keys "$main" ctrl+v
press_keys "$main" ctrl+s
timeout 20 bash -c 'until grep -q "^MessageBox: " "$1"; do sleep 0.05; done' _ "$log" ||
  fail "the save onto the full disk said nothing"
grep -q "^MessageBox: Vellumate: small.vmd: File write error" "$log" ||
  fail "the save onto the full disk said: $(grep '^MessageBox' "$log")"
cmp -s small.vmd "$e2e_tmp/keep.vmd" || fail "small.vmd is not the card it was ($(stat -c %s small.vmd) bytes)"
cmp -s other.vmd "$e2e_tmp/keep.vmd" || fail "other.vmd is not the card it was"
[ "$(stat -c %h small.vmd)" = 2 ] && [ "$(stat -c %i small.vmd)" = "$(stat -c %i other.vmd)" ] ||
  fail "the two names are no longer one file"
left=$(find "$disk" -type f ! -name small.vmd ! -name other.vmd)
[ -z "$left" ] || fail "the failed save left: $left"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "e2e linked card: passed"
