#!/usr/bin/env bash
# End to end at the scales a desktop offers, whole and fractional: an empty card of
# each type in VELLUMAT's window shows its whole outline, every side of it where
# and as thick as its device pixel's physical pixels are, so the window is tall
# and wide enough for the last physical row and column of the card and the card
# is shown one for one. Device pixel v covers the physical pixels from
# round(v * scale) up to round((v + 1) * scale); the card begins below the menu
# bar, at round(bar * scale).
bin=$1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
start_xvfb

# The dark runs "first-last ..." along column (col N) or row (row N) of a picture.
dark_runs() {
  local geo
  if [ "$2" = col ]; then geo="1x$(identify -format %h "$1")+$3+0"; else geo="$(identify -format %w "$1")x1+0+$3"; fi
  convert "$1" -crop "$geo" +repage -colorspace gray -threshold 50% -depth 8 txt:- |
    awk -F'[,: ]+' -v along="$2" 'NR > 1 {
      i = along == "col" ? $2 : $1; dark = $0 ~ /gray\(0\)|#000000/
      if (dark && !open) { first = i; open = 1 }
      if (!dark && open) { printf "%d-%d ", first, i - 1; open = 0 }
    } END { if (open) printf "%d-%d ", first, i }'
}
# The first physical pixel of device pixel $1 at scale $2.
edge() { awk -v v="$1" -v s="$2" 'BEGIN { printf "%d", int(v * s + 0.5) }'; }

# The card window of card file $1 at scale $2: its id in card, its picture in
# $e2e_tmp/shot.png once the card's outline is painted.
show_card() {
  QT_SCALE_FACTOR=$2 "$bin/VELLUMAT" "$1" >"$e2e_tmp/vellumat.log" 2>&1 &
  vpid=$!
  card=$(wait_window "Vellumate - .$(basename "$1").")
  [ -n "$card" ] || fail "VELLUMAT did not open $1 at a scale of $2 (log: $(cat "$e2e_tmp/vellumat.log"))"
}
close_card() {
  kill "$vpid" 2>/dev/null
  wait "$vpid" 2>/dev/null
}

failed=0
for type in 0 1 2; do
  card_file "$e2e_tmp/type$type.vmd" "$type"
  # At a scale of 1 the window's rows are the menu bar's and the card's.
  show_card "$e2e_tmp/type$type.vmd" 1
  window_geometry "$card"
  cardW=$WIDTH
  outline_at_bottom() {
    import -window "$card" "PNG24:$e2e_tmp/shot.png"
    runs=$(dark_runs "$e2e_tmp/shot.png" col $((cardW / 2)))
    last=${runs% }
    last=${last##* }
    [ "${last#*-}" = $((HEIGHT - 1)) ]
  }
  retry 60 outline_at_bottom
  bar=$(awk -v h="$HEIGHT" '{ for (i = NF; i > 0; --i) { split($i, r, "-"); if (r[2] < h - 1) { print r[1]; exit } } }' <<<"$runs")
  cardH=$((HEIGHT - bar))
  [ -n "$bar" ] && [ "$cardH" -gt 100 ] || fail "card type $type: no outline at a scale of 1 (runs $runs)"
  close_card
  for scale in 1 1.25 1.5 1.75 2; do
    show_card "$e2e_tmp/type$type.vmd" "$scale"
    top=$(edge "$bar" "$scale")
    want_rows="$((top + $(edge 0 "$scale")))-$((top + $(edge 1 "$scale") - 1)) \
$((top + $(edge $((cardH - 1)) "$scale")))-$((top + $(edge "$cardH" "$scale") - 1)) "
    want_cols="$(edge 0 "$scale")-$(($(edge 1 "$scale") - 1)) \
$(edge $((cardW - 1)) "$scale")-$(($(edge "$cardW" "$scale") - 1)) "
    # A column through the middle of the card, below the menu bar, and a row
    # through its middle: the outline's two sides and nothing else.
    col=$(edge $((cardW / 2)) "$scale") row=$((top + $(edge $((cardH / 2)) "$scale")))
    outline_as_wanted() {
      import -window "$card" "PNG24:$e2e_tmp/shot.png"
      rows=$(dark_runs "$e2e_tmp/shot.png" col "$col" | awk -v top="$top" '{ for (i = 1; i <= NF; ++i) {
        split($i, r, "-"); if (r[1] >= top) printf "%s ", $i } }')
      cols=$(dark_runs "$e2e_tmp/shot.png" row "$row")
      [ "$rows" = "$want_rows" ] && [ "$cols" = "$want_cols" ]
    }
    retry 15 outline_as_wanted
    window_geometry "$card"
    if [ "$rows" != "$want_rows" ] || [ "$cols" != "$want_cols" ]; then
      echo "FAIL: card type $type at a scale of $scale in a ${WIDTH}x$HEIGHT window: outline rows $rows" \
        "(expected $want_rows), columns $cols (expected $want_cols)"
      failed=$((failed + 1))
    fi
    close_card
  done
done
[ "$failed" -eq 0 ] || fail "$failed of 15 cards lack part of their outline"
echo "e2e scales: 15 passed, 0 failed"
