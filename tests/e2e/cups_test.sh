#!/usr/bin/env bash
# End to end: printing through a real CUPS queue.
# Starts its own cupsd with a configuration in a temporary folder, listening on a
# socket there, adds a cups-pdf queue with lpadmin, and runs the CUPS tests of
# platform_printer_test against it: the driver's two-page document on Letter
# paper, then VELLUMAT's print job of one sheet of cards. Each job must come out
# of cups-pdf as a PDF with its pages, its text and its paper size. Jobs cancelled
# at the paper prompt or during page output, Copies 0 and landscape paper must
# leave no job at all; the printer setup of a queue with a 60-character name
# must reach its job.
# Skipped (exit 77) only when cupsd cannot be started at all.
set -u
bin=$1
tmp=$(mktemp -d /tmp/vellumate-cups-XXXXXX)
cupsd_pid=""
made=()  # the PDFs cups-pdf wrote for this run
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  [ ${#made[@]} -gt 0 ] && rm -f "${made[@]}"
  [ -n "${VELLUMATE_KEEP_CUPS_TMP:-}" ] && echo "kept $tmp" >&2 && return
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*" >&2; exit 77; }

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$cupsd" ] || skip "cupsd is not installed (package cups)"
[ -x /usr/lib/cups/backend/cups-pdf ] || fail "the cups-pdf backend is missing (package printer-driver-cups-pdf)"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$ppd" ] || fail "no cups-pdf PPD at $ppd"

mkdir -p "$tmp/root" "$tmp/spool" "$tmp/cache" "$tmp/state" "$tmp/spool/tmp" "$tmp/log" "$tmp/home"
sock=$tmp/cups.sock
cat >"$tmp/root/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
PreserveJobFiles Yes
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$tmp/root/cups-files.conf" <<CONF
ServerRoot $tmp/root
RequestRoot $tmp/spool
CacheDir $tmp/cache
StateDir $tmp/state
TempDir $tmp/spool/tmp
ErrorLog $tmp/log/error_log
AccessLog $tmp/log/access_log
PageLog $tmp/log/page_log
DataDir /usr/share/cups
ServerBin /usr/lib/cups
CONF
# cupsd runs its filters as user lp: they must reach the job files under $tmp.
chmod -R go-w "$tmp"
chmod 755 "$tmp"
# cups-pdf names its file after the job's title and number and writes it into
# the user's ~/PDF, which other runs share: job numbers of this run start at a
# number of its own (cupsd reads the next one from its job cache).
first_job=$(( ($$ % 30000) * 10 + 1000 ))
printf '# Job cache file for CUPS\nNextJobId %d\n' "$first_job" >"$tmp/cache/job.cache"
"$cupsd" -f -c "$tmp/root/cupsd.conf" -s "$tmp/root/cups-files.conf" >"$tmp/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER=$sock
for _ in $(seq 100); do
  [ -S "$sock" ] && lpstat -r >/dev/null 2>&1 && break
  kill -0 "$cupsd_pid" 2>/dev/null || skip "cupsd cannot start: $(cat "$tmp/log/cupsd.out" "$tmp/log/error_log" 2>/dev/null | tail -3)"
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || skip "cupsd does not answer on $sock"

# The queue turns the PDF of a job into PostScript for cups-pdf. Its default
# converter (ghostscript's ps2write) makes the embedded TrueType text into glyph
# pictures whose text cannot be read back; pdftocairo keeps it.
queue=VellumatePDF
lpadmin -p "$queue" -v cups-pdf:/ -P "$ppd" -o pdftops-renderer-default=pdftocairo -E 2>"$tmp/log/lpadmin.out" ||
  fail "lpadmin could not add the cups-pdf queue: $(cat "$tmp/log/lpadmin.out")"
lpadmin -d "$queue" || true
long_queue=Vellumate_cups_pdf_queue_with_a_name_of_sixty_characters_xyz
[ ${#long_queue} = 60 ] || fail "the long queue name has ${#long_queue} characters"
lpadmin -p "$long_queue" -v cups-pdf:/ -P "$ppd" -o pdftops-renderer-default=pdftocairo -E 2>>"$tmp/log/lpadmin.out" ||
  fail "lpadmin could not add the queue with the long name: $(cat "$tmp/log/lpadmin.out")"

# Runs one test of platform_printer_test, which sends one job to the queue, and
# sets $pdf to what cups-pdf wrote for it and $doc to the job's document as
# cupsd kept it.
job=$first_job
print_job() {  # print_job GTEST-FILTER
  local before out=$tmp/log/$1.out
  before=$(date +%s)
  VELLUMATE_CUPS_QUEUE=$queue VELLUMATE_CUPS_LONG_QUEUE=$long_queue "$bin/platform_printer_test" --gtest_filter="$1" >"$out" 2>&1 ||
    fail "$1 failed: $(tail -20 "$out")"
  grep -q "SKIPPED" "$out" && fail "$1 was skipped"
  grep -q "1 test from" "$out" || fail "$1 ran no test"
  # Until the job is done, or the queue stopped on it (a failing filter stops it).
  local done=""
  for _ in $(seq 300); do
    lpstat -o 2>/dev/null | grep -q -- "-$job " || { done=1; break; }
    lpstat -p 2>/dev/null | grep -q disabled && break
    sleep 0.1
  done
  pdf=$(find "$HOME/PDF" /var/spool/cups-pdf \( -name "*-job_${job}.pdf" -o -name "job_${job}-*.pdf" \) -newermt "@$((before - 1))" 2>/dev/null | head -1)
  [ -n "$pdf" ] && made+=("$pdf")
  lpstat -W all -o 2>/dev/null | grep -q -- "-$job " || fail "no job $job reached a queue"
  [ -n "$done" ] || fail "job $job did not complete: $(lpstat -p "$queue" 2>/dev/null | tail -1 | sed 's/^[[:space:]]*//')${pdf:+; cups-pdf wrote $pdf with $(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}') page(s)}"
  [ -n "$pdf" ] && [ -s "$pdf" ] || fail "no PDF from the cups-pdf queue for job $job (jobs: $(lpstat -W completed -o 2>/dev/null | tail -2))"
  doc=$(printf '%s/spool/d%05d-001' "$tmp" "$job")
  [ -f "$doc" ] || fail "the queue kept no document of job $job"
  job=$((job + 1))
}

# page_sizes PDF: the size of each page in points, one a line ("612 x 792").
page_sizes() {
  pdfinfo -f 1 -l 999 "$1" 2>/dev/null | sed -n 's/^Page *[0-9]* size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p'
}

# 1. The driver's document: two pages on Letter paper, the queue's default being A4.
print_job 'CupsDriver.PrintsATwoPageDocumentToTheQueue'
pages=$(pdfinfo "$doc" 2>/dev/null | awk '/^Pages:/ {print $2}')
[ "$pages" = 2 ] || fail "the job's document has ${pages:-no} pages, expected 2"
pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
[ "$pages" = 2 ] || fail "cups-pdf's PDF $pdf has ${pages:-no} pages, expected 2"
pdftotext -f 2 -l 2 "$pdf" - | grep -q "Vellumate page two" ||
  fail "the second page of cups-pdf's PDF does not show its text: $(pdftotext -f 2 -l 2 "$pdf" - | head -3)"
pdftotext -f 1 -l 1 "$pdf" - | grep -q "Vellumate page one" || fail "the first page of cups-pdf's PDF lost its text"
sizes=$(page_sizes "$pdf" | sort -u)
[ "$sizes" = "612 x 792" ] || fail "cups-pdf's PDF is not on Letter paper (612 x 792 pt): $sizes"
echo "job $((job - 1)): $pdf, 2 pages on Letter"

# 2. VELLUMAT's print job on the paper the queue starts from: one sheet of ten
# business cards, each with the name and its number.
print_job 'CupsPrintJob.FinalSheetGoesToTheQueueOfWinIni'
pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
[ "$pages" = 1 ] || fail "the card sheet came out of cups-pdf with ${pages:-no} pages, expected 1"
text=$(pdftotext "$pdf" -)
[ "$(grep -c 'Ann Example' <<<"$text")" = 10 ] || fail "the sheet does not show the name on ten cards: $text"
for n in 1 5 10; do
  grep -qx "$n" <<<"$text" || fail "the sheet does not show card number $n: $text"
done
sizes=$(page_sizes "$pdf")
[ "$sizes" = "595 x 842" ] || fail "the card sheet is not on the queue's A4 paper (595 x 842 pt): $sizes"
echo "job $((job - 1)): $pdf, one sheet of cards on A4"

# 3. Cancelled and refused jobs: the queues receive nothing, not even a blank page.
all_jobs() { lpstat -W all -o 2>/dev/null | wc -l; }
before=$(all_jobs)
out=$tmp/log/cancelled.out
VELLUMATE_CUPS_QUEUE=$queue "$bin/platform_printer_test" --gtest_filter='CupsPrintJob.CancelledAndRefusedJobsReachNoQueue' >"$out" 2>&1 ||
  fail "the cancelled jobs failed: $(tail -20 "$out")"
grep -q "1 test from" "$out" || fail "the cancelled jobs ran no test"
grep -q "SKIPPED" "$out" && fail "the cancelled jobs were skipped"
after=$(all_jobs)
[ "$after" = "$before" ] || fail "cancelled or refused jobs reached the queue: $(lpstat -W all -o 2>/dev/null | tail -$((after - before)))"
echo "cancelled and refused jobs: none reached the queue"

# 4. The printer setup of a queue with a 60-character name reaches its job: Letter
# chosen there, the queue's own paper being A4.
print_job 'CupsPrintJob.SetupReachesTheJobOfALongQueueName'
sizes=$(page_sizes "$pdf")
[ "$sizes" = "612 x 792" ] || fail "the setup of $long_queue did not reach its job: the page is $sizes, not Letter"
echo "job $((job - 1)): $pdf, the long-named queue's job on the Letter paper of its setup"
echo "PASS: through CUPS to $queue and $long_queue"
