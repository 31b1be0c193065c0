#!/usr/bin/env bash
# peer_compare.sh [--display] BUILD_DIR [ROUNDS] - run by hand: the same print job
# done by VELLUMAT and by the peer label program's batch command (glabels-3-batch,
# Debian package glabels, installed here if missing), side by side in one run.
# BUILD_DIR is a Release build with the targets print_bench, bench_card and
# VELLUMAT. With --display everything runs on a private Xvfb with openbox (see
# scripts/display.sh); without it print_bench runs on Qt's offscreen platform and the
# batch commands on the shell's display, or on none (VELLUMAT --print then takes
# the offscreen platform).
#
# The work: 100 Letter sheets of 10 business cards (1,000 cards), each with a
# 1 x 0.5 inch black picture, two plain lines, a number from 1 and a name from a
# 1,000-element list, all in DejaVu Sans 12 points, to PDF.
#
# What each figure measures:
# - the headline: the whole process of each batch command, timed from outside the
#   same way, start-up and all: the peer's glabels-3-batch on the 100-sheet
#   document, and VELLUMAT's own batch command line (VELLUMAT --print cards.vmd
#   --final 100 --autotext names.txt --output OUT.pdf: no window, no prompt) on
#   print_bench's card saved by the program's own save code (bench_card); the
#   speed-up is the ratio of the two medians;
# - VELLUMAT job in the program, for reference only: bench/print_bench, WinMain of
#   VELLUMAT with the PDF driver and File > Print's job with every paper prompt
#   answered the moment it appears, timed inside the process from the job's start
#   to the closed PDF (its start-up is not in it, so it is compared with nothing;
#   on a display each paper prompt is a real dialog).
# No figure is a difference of two runs: a 1-sheet run subtracted from a
# 100-sheet one leaves a small number made mostly of noise.
#
# Like for like: the runs are interleaved (peer, print_bench, VELLUMAT --print in
# every round, ROUNDS of them, 11 unless told), after one untimed run of each batch
# command that lets each write its settings; before any timing every output is
# checked: 100 pages, the text of every card (both lines, number 1000, "Person
# 1000"), the DejaVu Sans face, and a picture on every sheet, and in every round
# each run's own output has its 100 pages.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
display=0
[ "${1:-}" = --display ] && { display=1; shift; }
build=$(cd "${1:?usage: peer_compare.sh [--display] BUILD_DIR (a Release build with print_bench, bench_card, VELLUMAT) [ROUNDS]}" && pwd)
rounds=${2:-11}
[ "$rounds" -ge 11 ] || { echo "ROUNDS must be 11 or more for a median worth reporting"; exit 1; }
bench=$build/bin/print_bench
vellumat=$build/bin/VELLUMAT
for exe in "$bench" "$build/bin/bench_card" "$vellumat"; do
  [ -x "$exe" ] || { echo "no $exe: build the targets print_bench bench_card VELLUMAT (-DVELLUMATE_BENCH=ON)"; exit 1; }
done
if ! command -v glabels-3-batch >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq glabels >/dev/null
fi
for tool in pdfinfo pdftotext pdffonts pdfimages convert bc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (poppler-utils, imagemagick, bc)"; exit 1; }
done
work=$(mktemp -d /tmp/vellumate-peer-XXXXXX)
. "$here/../scripts/display.sh"
trap 'stop_display; rm -rf "$work"' EXIT
cd "$work"
if [ "$display" = 1 ]; then
  export QT_QPA_PLATFORM=xcb VELLUMATE_TEST_PLATFORM=xcb
  start_display "$work" || exit 1
fi
# VELLUMAT's batch command keeps its win.ini here, not in the user's settings.
mkdir -p -m 0700 "$work/config"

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
"$build/bin/bench_card" "$work"  # cards.vmd and names.txt

ms() { echo "($2 - $1) * 1000" | bc -l; }
peer() {  # peer SHEETS: prints the run's milliseconds; the PDF is peer$SHEETS.pdf
  local s e
  rm -f "peer$1.pdf"
  s=$(date +%s.%N)
  glabels-3-batch -o "peer$1.pdf" "cards$1.glabels" >/dev/null 2>&1 ||
    { echo "glabels-3-batch of $1 sheets failed" >&2; exit 1; }
  e=$(date +%s.%N)
  ms "$s" "$e"
}
batch() {  # batch SHEETS: prints the run's milliseconds; the PDF is batch$SHEETS.pdf
  local s e
  rm -f "batch$1.pdf"
  s=$(date +%s.%N)
  XDG_CONFIG_HOME=$work/config "$vellumat" --print cards.vmd --final "$1" --autotext names.txt --output "batch$1.pdf" 2>"batch$1.err" ||
    { echo "VELLUMAT --print --final $1 failed: $(tail -1 "batch$1.err")" >&2; exit 1; }
  e=$(date +%s.%N)
  ms "$s" "$e"
}
ours() {  # prints the job's milliseconds; the PDF is ours.pdf
  local t
  rm -f ours.pdf
  t=$(PRINT_BENCH_KEEP=$work/ours.pdf "$bench" --benchmark_repetitions=1 --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"?BM_PrintFinal100SheetsToPdf/ {print $3; exit}')
  [ -n "$t" ] || { echo "print_bench gave no time" >&2; exit 1; }
  echo "$t"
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

pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
# Untimed: each batch command's first run may write its settings (VELLUMAT's
# win.ini asks CUPS for a default printer); both outputs are checked before any
# timing.
peer 100 >/dev/null
batch 100 >/dev/null
check peer100.pdf "the peer"
check batch100.pdf "VELLUMAT --print"
p100=() o=() b100=()
for r in $(seq 1 "$rounds"); do
  p100+=("$(peer 100)")
  o+=("$(ours)")
  b100+=("$(batch 100)")
  [ "$r" = 1 ] && check ours.pdf "VELLUMAT (print_bench)"
  # Every round: each run made its own output, of its pages.
  for f in peer100.pdf ours.pdf batch100.pdf; do
    [ "$(pages "$f")" = 100 ] || { echo "round $r: $f is not 100 pages"; exit 1; }
  done
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m100=$(median "${p100[@]}")
mo=$(median "${o[@]}")
mb100=$(median "${b100[@]}")
images() { pdfimages -list "$1" | tail -n +3 | awk '{print $11}' | sort -u | wc -l; }
size() { stat -c %s "$1"; }
ratio() { echo "$1 / $2" | bc -l; }
where="${DISPLAY:+display $DISPLAY}"
where=${where:-"Qt's offscreen platform"}
[ "$display" = 1 ] && where="Xvfb $DISPLAY with openbox"
printf 'rounds: %d, medians, on %s\n' "$rounds" "$where"
printf 'SPEED-UP, whole process, peer / VELLUMAT --print: %6.2f\n' "$(ratio "$m100" "$mb100")"
printf 'peer glabels-3-batch, 100 sheets (whole process): %6.0f ms\n' "$m100"
printf 'VELLUMAT --print, 100 sheets (whole process):     %6.0f ms\n' "$mb100"
printf 'for reference, VELLUMAT job in the program (print_bench, start-up excluded): %.0f ms\n' "$mo"
printf 'PDF size, peer / batch / print_bench:     %8d / %d / %d bytes (%.2f / %.2f)\n' \
  "$(size peer100.pdf)" "$(size batch100.pdf)" "$(size ours.pdf)" \
  "$(ratio "$(size batch100.pdf)" "$(size peer100.pdf)")" "$(ratio "$(size ours.pdf)" "$(size peer100.pdf)")"
printf 'image objects, peer / batch / print_bench:%8d / %d / %d\n' \
  "$(images peer100.pdf)" "$(images batch100.pdf)" "$(images ours.pdf)"
printf 'per round (ms), peer | VELLUMAT --print | print_bench:\n'
for i in "${!p100[@]}"; do printf '  %2d  %7.0f  %7.0f  %7.0f\n' $((i + 1)) "${p100[$i]}" "${b100[$i]}" "${o[$i]}"; done
