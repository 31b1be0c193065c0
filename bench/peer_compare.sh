#!/usr/bin/env bash
# peer_compare.sh BUILD_DIR [ROUNDS] - run by hand: the same print job done by
# VELLUMAT and by the peer label program's batch command (glabels-3-batch, Debian
# package glabels, installed here if missing), side by side in one run.
#
# The work: 100 Letter sheets of 10 business cards (1,000 cards), each with a
# 1 x 0.5 inch black picture, two plain lines, a number from 1 and a name from a
# 1,000-element list, all in DejaVu Sans 12 points, to PDF.
#
# Like for like:
# - ours is the real program's job (bench/print_bench: WinMain of VELLUMAT with the
#   PDF driver, every paper prompt answered the moment it appears), timed from the
#   job's start to the closed PDF; the program's start-up is not in it;
# - the peer's job is its 100-sheet run minus its 1-sheet run of the same document,
#   which takes out its start-up and template loading;
# - the runs are interleaved (peer 100, peer 1, ours in every round), and medians
#   are reported, the peer's job as the median of each round's difference;
# - before any timing both outputs are checked: 100 pages, the text of every card
#   (both lines, number 1000, "Person 1000"), the DejaVu Sans face, and a picture.
set -eu
build=$(cd "${1:?usage: peer_compare.sh BUILD_DIR (a Release build with bench/print_bench) [ROUNDS]}" && pwd)
rounds=${2:-9}
bench=$build/bin/print_bench
[ -x "$bench" ] || { echo "no $bench: build the target print_bench (-DVELLUMATE_BENCH=ON)"; exit 1; }
if ! command -v glabels-3-batch >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq glabels >/dev/null
fi
for tool in pdfinfo pdftotext pdffonts pdfimages convert bc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (poppler-utils, imagemagick, bc)"; exit 1; }
done
work=$(mktemp -d /tmp/vellumate-peer-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

convert -size 96x48 xc:black pic.png
text() {  # text Y CONTENT
  cat <<XML
    <Object-text x="0.125in" y="$1" w="2in" h="0.3in" justify="Left" valign="Top" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span font_family="DejaVu Sans" font_size="12" font_weight="Regular" font_italic="False" color="0x000000ff" line_spacing="1">$2</Span>
    </Object-text>
XML
}
document() {  # document CARDS > FILE
  { echo "num,name"; for i in $(seq 1 "$1"); do echo "$i,Person $i"; done; } >"merge$1.csv"
  cat <<XML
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
  <Merge type="Text/Comma/Line1Keys" src="merge$1.csv"/>
</Glabels-document>
XML
}
document 1000 >cards100.glabels
document 10 >cards1.glabels

ms() { echo "($2 - $1) * 1000" | bc -l; }
peer() {  # peer SHEETS: prints the run's milliseconds; the PDF is peer$SHEETS.pdf
  local s e
  s=$(date +%s.%N)
  glabels-3-batch -o "peer$1.pdf" "cards$1.glabels" >/dev/null 2>&1
  e=$(date +%s.%N)
  ms "$s" "$e"
}
ours() {  # prints the job's milliseconds; the PDF is ours.pdf
  PRINT_BENCH_KEEP=$work/ours.pdf "$bench" --benchmark_repetitions=1 --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"?BM_PrintFinal100SheetsToPdf/ {print $3; exit}'
}

# check PDF WHO: the work, done: every card's text in the asked face, and a picture.
check() {
  local pdf=$1 who=$2 pages text
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  [ "$pages" = 100 ] || { echo "$who printed ${pages:-no} pages, expected 100"; exit 1; }
  text=$(pdftotext "$pdf" -)
  for line in "Ann Example" "Sales Director"; do
    [ "$(grep -c "$line" <<<"$text")" = 1000 ] || { echo "$who: '$line' is not on all 1000 cards"; exit 1; }
  done
  grep -qx "Person 1000" <<<"$text" || { echo "$who: the last name is missing"; exit 1; }
  grep -qx "1000" <<<"$text" || { echo "$who: the last number is missing"; exit 1; }
  pdffonts "$pdf" | grep -q "DejaVuSans " || { echo "$who: not in DejaVu Sans: $(pdffonts "$pdf" | tail -n +3)"; exit 1; }
  [ "$(pdfimages -list "$pdf" | tail -n +3 | wc -l)" -ge 100 ] || { echo "$who: the picture is not on every sheet"; exit 1; }
}

p100=() p1=() pd=() o=()
for r in $(seq 1 "$rounds"); do
  p100+=("$(peer 100)")
  p1+=("$(peer 1)")
  pd+=("$(echo "${p100[-1]} - ${p1[-1]}" | bc -l)")
  o+=("$(ours)")
  if [ "$r" = 1 ]; then
    check peer100.pdf "the peer"
    check ours.pdf "VELLUMAT"
    [ "$(pdfinfo peer1.pdf | awk '/^Pages:/ {print $2}')" = 1 ] || { echo "the peer's 1-sheet job is not one page"; exit 1; }
  fi
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m100=$(median "${p100[@]}")
m1=$(median "${p1[@]}")
mo=$(median "${o[@]}")
peerjob=$(median "${pd[@]}")  # the round's 100-sheet run less its 1-sheet run
images() { pdfimages -list "$1" | tail -n +3 | awk '{print $11}' | sort -u | wc -l; }
size() { stat -c %s "$1"; }
printf 'rounds: %d, medians\n' "$rounds"
printf 'peer, 100 sheets (whole process):   %8.0f ms\n' "$m100"
printf 'peer, 1 sheet (whole process):      %8.0f ms\n' "$m1"
printf 'peer job, 100 minus 1 (per round):  %8.0f ms\n' "$peerjob"
printf 'VELLUMAT job, 100 sheets:           %8.0f ms\n' "$mo"
printf 'speed-up, peer job / VELLUMAT job:  %8.2f\n' "$(echo "$peerjob / $mo" | bc -l)"
printf 'PDF size, peer / VELLUMAT:          %8d / %d bytes (%.2f)\n' "$(size peer100.pdf)" "$(size ours.pdf)" \
  "$(echo "$(size ours.pdf) / $(size peer100.pdf)" | bc -l)"
printf 'image objects, peer / VELLUMAT:     %8d / %d\n' "$(images peer100.pdf)" "$(images ours.pdf)"
