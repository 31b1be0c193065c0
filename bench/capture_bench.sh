#!/usr/bin/env bash
# capture_bench.sh BUILD_DIR [ROUNDS] - a whole-screen capture as another program
# gets it, on a private Xvfb (1280x1024) with openbox: FRAMELET's Start Capture
# (Alt+S), a drag with the real pointer from the bottom-right corner of the screen
# to the top-left one, and from the release of the button until
# `xclip -t image/png -o` hands over the PNG. Beside it the plain Qt program
# clip_qt, which freezes the screen the same way and puts the capture on the
# clipboard with QClipboard::setImage. Rounds alternate between the two (11 a
# side unless told); medians. The desktop is a tiled picture whose every pixel
# differs from its neighbours, and every PNG read must hold exactly the pixels of
# the rectangle: the desktop's for FRAMELET, the frozen screen's for clip_qt
# (FRAMELET's window is on it).
set -eu
bin=$(cd "${1:?usage: capture_bench.sh BUILD_DIR [ROUNDS]}" && pwd)/bin
rounds=${2:-11}

. "$(dirname "$0")/bench_display.sh"

convert -size 97x61 xc:black -channel R -fx "i/96" -channel G -fx "j/60" -channel B -fx "(i+j)/156" \
  +channel -depth 8 "PNG24:$tmp/tile.png"
convert -size 1280x1024 "tile:$tmp/tile.png" -depth 8 "PNG24:$tmp/desktop.png"
display -window root "$tmp/desktop.png" 2>/dev/null || true
x0=1279 y0=1023 w=1279 h=1023
convert "$tmp/desktop.png" -crop "${w}x$h+0+0" +repage "PNG24:$tmp/want.png"

"$bin/FRAMELET" >"$tmp/framelet.log" 2>&1 &
pids+=($!)
main=$(timeout 20 xdotool search --sync --name "^Cliptor$" | head -n 1)
[ -n "$main" ] || { echo "FRAMELET did not start"; exit 2; }

# Hundredths of a millisecond from now until the clipboard hands over a PNG, in
# took; the PNG is kept in got.png. Until the capture is there, the xclip that
# holds the old text answers with that text whatever is asked for.
is_png() {
  local magic=""
  LC_ALL=C read -r -N 4 magic <"$tmp/got.png" 2>/dev/null || true
  [ "$magic" = $'\x89PNG' ]
}
until_png() {
  local t0=$EPOCHREALTIME
  until xclip -selection clipboard -t image/png -o >"$tmp/got.png" 2>/dev/null && is_png; do :; done
  local t1=$EPOCHREALTIME
  took=$(((${t1/./} - ${t0/./}) / 10))
}

# The screen is dragged over from corner to corner and the PNG waited for.
drag_and_read() {
  xdotool mousemove $x0 $y0 mousedown 1 mousemove 640 512 mousemove 0 0
  xdotool mouseup 1
  until_png
}

checked() {  # SIDE WANT: the PNG read holds the screen's pixels
  local diff
  diff=$(compare -metric AE "$tmp/got.png" "$2" null: 2>&1 || true)
  [ "$diff" = "0" ] || { echo "$1's PNG differs from the screen in $diff pixels"; exit 1; }
}

framelet_round() {
  for _ in $(seq 1 50); do
    timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && break
  done
  xdotool key alt+s
  timeout 20 xdotool search --sync --onlyvisible --name "win16 frozen screen" >/dev/null ||
    { echo "Start Capture did not freeze the screen"; exit 2; }
  drag_and_read
  checked FRAMELET "$tmp/want.png"
  timeout 20 bash -c 'while xdotool search --onlyvisible --name "win16 frozen screen" >/dev/null 2>&1; do sleep 0.02; done'
}

peer_round() {
  rm -f "$tmp/peer.out"
  "$bin/clip_qt" "$tmp/peer-screen.png" >"$tmp/peer.out" 2>/dev/null &
  local pid=$!
  timeout 20 bash -c 'until grep -q ready "$1" 2>/dev/null; do sleep 0.01; done' _ "$tmp/peer.out" ||
    { echo "clip_qt did not start"; exit 2; }
  drag_and_read
  convert "$tmp/peer-screen.png" -crop "${w}x$h+0+0" +repage "PNG24:$tmp/peer-want.png"
  checked "plain Qt" "$tmp/peer-want.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

ours=() peer=()
for r in $(seq 0 "$rounds"); do
  echo "the clipboard's old text" | xclip -selection clipboard -i
  if [ $((r % 2)) = 0 ]; then framelet_round; else peer_round; fi
  a=$took
  echo "the clipboard's old text" | xclip -selection clipboard -i
  if [ $((r % 2)) = 0 ]; then peer_round; else framelet_round; fi
  b=$took
  [ "$r" = 0 ] && continue # both once unmeasured
  if [ $((r % 2)) = 0 ]; then ours+=("$a") peer+=("$b"); else ours+=("$b") peer+=("$a"); fi
done
median() { printf "%s\n" "$@" | sort -n | awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 100}'; }
mo=$(median "${ours[@]}") mp=$(median "${peer[@]}")
echo "whole-screen capture (${w}x$h), mouse release to the PNG read by xclip: $rounds rounds a side, medians"
echo "  FRAMELET                 $mo ms   goal <= 10 ms: $(awk -v m="$mo" 'BEGIN {print (m <= 10 ? "met" : "MISSED")}')"
echo "  plain Qt (setImage)      $mp ms"
