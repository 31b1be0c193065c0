#!/usr/bin/env bash
# End to end: a logo with a transparent background, offered as image/png by another
# program (xclip), pasted into the real VELLUMAT with Ctrl+V. The transparent half
# lies on the card as paper (white), the opaque black half as black; nothing of it
# is a black block.
bin=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb

# 80x40: the left half fully transparent black, the right half opaque black.
convert -size 80x40 xc:none -fill black -draw "rectangle 40,0 79,39" "PNG32:$e2e_tmp/logo.png" ||
  fail "could not make the logo"
[ "$(identify -format "%[channels]" "$e2e_tmp/logo.png")" = "srgba" ] || fail "the logo has no alpha channel"

start_business_card
card=$main
xclip -selection clipboard -t image/png -i "$e2e_tmp/logo.png"
timeout 20 bash -c 'until xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; do sleep 0.05; done' ||
  fail "xclip did not offer the logo"
press_keys "$card" ctrl+v

# The picture fits the card at its own size from the card's top-left corner; the
# outline of the card is left out (one pixel in).
window_geometry "$card"
top=$((Y + HEIGHT - 168))
pasted() {
  import -window root -crop "36x36+$((X + 2))+$((top + 2))" +repage -colorspace gray "PNG24:$e2e_tmp/left.png"
  import -window root -crop "36x36+$((X + 42))+$((top + 2))" +repage -colorspace gray "PNG24:$e2e_tmp/right.png"
  light=$(convert "$e2e_tmp/left.png" -format "%[fx:mean]" info:)
  dark=$(convert "$e2e_tmp/right.png" -format "%[fx:mean]" info:)
  [ "$light" = "1" ] && [ "$dark" = "0" ]
}
retry 60 pasted
[ "$dark" = "0" ] || fail "the logo's opaque half is not black on the card (mean $dark; log: $(cat "$e2e_tmp/run.log"))"
[ "$light" = "1" ] || fail "the logo's transparent half is not paper on the card (mean $light)"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "e2e paste: 1 passed, 0 failed"
