#!/usr/bin/env bash
# peer_compare.sh BUILD_DIR - run by hand: the same print job done by VELLUMAT's
# print_bench (100 final sheets of business cards to the PDF driver) and by the peer
# label program's batch command (Debian package glabels) on an equivalent document:
# the same sheet of 10 cards, a picture, two plain lines, a number and a name from a
# 1,000-row merge file, to PDF. Prints both medians of 5 runs and their ratio.
set -eu
build=$(cd "${1:?usage: peer_compare.sh BUILD_DIR (a Release build with bench/print_bench)}" && pwd)
command -v glabels-3-batch >/dev/null || { echo "glabels-3-batch is missing: apt-get install glabels"; exit 1; }
work=$(mktemp -d /tmp/vellumate-peer-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

{ echo "num,name"; for i in $(seq 1 1000); do echo "$i,Person $i"; done; } >merge.csv
convert -size 96x48 xc:black pic.png
text() {  # text Y CONTENT
  cat <<XML
    <Object-text x="0in" y="$1" w="2in" h="0.3in" justify="Left" valign="Top" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span font_family="DejaVu Sans" font_size="12" font_weight="Regular" font_italic="False" color="0x000000ff" line_spacing="1">$2</Span>
    </Object-text>
XML
}
cat >cards.glabels <<XML
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Vellumate" part="BUS10" size="US-Letter" description="Business cards 10 a sheet">
    <Meta category="business-card"/>
    <Label-rectangle id="0" width="3.25in" height="1.75in" round="0in" x_waste="0in" y_waste="0in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="2" ny="5" x0="0.375in" y0="0.375in" dx="4.5in" dy="2.0in"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-image x="2in" y="0.125in" w="1in" h="0.5in" src="pic.png" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"/>
$(text 0.2in "Ann Example")
$(text 0.55in "Sales Director")
$(text 0.9in '<Field name="num"/>')
$(text 1.25in '<Field name="name"/>')
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="merge.csv"/>
</Glabels-document>
XML

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
peer=$(for i in 1 2 3 4 5; do
  s=$(date +%s.%N); glabels-3-batch -o out.pdf cards.glabels >/dev/null 2>&1; e=$(date +%s.%N)
  echo "($e - $s) * 1000" | bc -l
done | median)
pages=$(pdfinfo out.pdf | awk '/^Pages:/ {print $2}')
[ "$pages" = 100 ] || { echo "the peer printed $pages pages, expected 100"; exit 1; }

ours=$("$build/bin/print_bench" --benchmark_format=csv 2>/dev/null | awk -F, '/_median"?,/ {print $3}')
[ -n "$ours" ] || { echo "print_bench gave no median"; exit 1; }
printf 'peer (glabels-3-batch, whole process): %.0f ms\n' "$peer"
printf 'VELLUMAT print job (print_bench):      %.0f ms\n' "$ours"
printf 'ratio peer / VELLUMAT:                 %.2f\n' "$(echo "$peer / $ours" | bc -l)"
