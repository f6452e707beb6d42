#!/usr/bin/env bash
# Prints through a cups-pdf queue whose PPD offers A3, A4, A5, B4 and B5 (JIS)
# and checks every sheet the queue wrote: its paper, and which page's square
# it carries, where that page put it. Each case goes through the viewer's
# print command with Qt's print dialog answered as a user would, or through
# keldoc-tool print. A photo must reach the queue at the resolution the queue
# prints at. Then a queue refusing jobs must be reported by both.
# Starts cupsd when none runs and stops the one it started. Exit 77 (skip)
# only when cupsd cannot be started at all.
#
# Usage: print_cups_test.sh PATH/TO/print_cups_driver PATH/TO/keldoc-tool
# Single-quoted ${...} below is meant literally, or for eval.
# shellcheck disable=SC2016
set -euo pipefail

driver=$1
tool=$2
# Two queues, fed at the same time, as CUPS runs one job at a time on each;
# named for this run, which another run of this test may share the scheduler with.
queues=(KelDocTest$$ KelDocTest2$$)
work=$(mktemp -d)
cupsd_pid=""
queue_added=""
outputs=()

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cleanup() {
  set +e
  if [ -n "$queue_added" ]; then
    for queue in "${queues[@]}"; do lpadmin -x "$queue" 2>/dev/null; done
  fi
  [ "${#outputs[@]}" -gt 0 ] && rm -f "${outputs[@]}"
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds or time is up.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

scheduler_running() { lpstat -r 2>/dev/null | grep -q "is running"; }

if ! scheduler_running; then
  [ -x /usr/sbin/cupsd ] || { echo "SKIP: /usr/sbin/cupsd is not installed"; exit 77; }
  /usr/sbin/cupsd -f >"$work/cupsd.log" 2>&1 &
  cupsd_pid=$!
  if ! wait_for 15 scheduler_running; then
    echo "SKIP: cupsd could not be started:"
    cat "$work/cupsd.log"
    exit 77
  fi
fi

# The cups-pdf PPD cut down to five papers, A4 its default.
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -r "$ppd" ] || fail "$ppd is missing: install printer-driver-cups-pdf"
awk '/^\*(PageSize|PageRegion|ImageableArea|PaperDimension) / {
       name = $2; sub(/\/.*/, "", name)
       if (name !~ /^(A3|A4|A5|JISB4|JISB5)$/) next
     }
     { print }' "$ppd" >"$work/five-papers.ppd"
queue_added=yes
for queue in "${queues[@]}"; do
  lpadmin -x "$queue" 2>/dev/null || true  # left by an interrupted run
  lpadmin -p "$queue" -v cups-pdf:/ -E -P "$work/five-papers.ppd" 2>"$work/lpadmin.err" ||
    fail "lpadmin could not add $queue: $(cat "$work/lpadmin.err")"
done

# cups-pdf writes into its Out folder, ${HOME} and ${USER} being the job
# user's, or into its anonymous folder for users it does not know. The single
# quotes below keep those names literal, as cups-pdf.conf writes them.
out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
out=${out:-'${HOME}/PDF'}
out=${out//'${HOME}'/$(getent passwd "$(id -un)" | cut -d: -f6)}
out=${out//'${USER}'/$(id -un)}
anonymous=$(sed -n 's/^AnonDirName[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
anonymous=${anonymous:-/var/spool/cups-pdf/ANONYMOUS}

# Portrait sheets in points, as the papers' standards give them; a PPD may
# round them by up to 3 points.
declare -A sheet=([A3]="842 1191" [A4]="595 842" [A5]="420 595" [JISB4]="729 1032"
                  [JISB5]="516 729")

# document NAME PAPER-NUMBER ORIENTATION PAGES: writes $work/NAME.keldoc, a
# document whose page n holds one 10 mm square at 20 + 20 (n - 1) mm from the
# left and 20 mm from the top.
document() {
  local n
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<keldoc papersize=\"$2\" orientation=\"$3\" title=\"Not the job title\">"
    for ((n = 0; n < $4; n++)); do
      echo "  <page><rect x=\"$((20 + 20 * n))\" y=\"20\" width=\"10\" height=\"10\" fill=\"black\"/></page>"
    done
    echo '</keldoc>'
  } >"$work/$1.keldoc"
}

newest_job() { lpstat -W all -o "$1" 2>/dev/null | awk '{sub(/.*-/, "", $1); print $1}' |
  sort -n | tail -n 1; }

trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }

# The cases, one a line: a title | the document's paper number, orientation
# and page count | the paper of the sheet table and the page on each sheet |
# dialog with the driver's answers, or tool with keldoc-tool's options |
# optionally, what the window's status line or keldoc-tool's warnings say.
lacks_letter="the printer has no Letter / ANSI A paper: the pages are printed at their own size on A4"
cases=(
  "A3 document, the dialog confirmed    | 8 1 3  | A3 1 2 3       | dialog"
  "B5 landscape, the dialog confirmed   | 13 2 2 | JISB5 1 2      | dialog"
  "A3 document, A5 chosen in the dialog | 8 1 2  | A5 1 2         | dialog paper=A5"
  # The queue's default paper, which Qt's dialog also sets when nothing is chosen.
  "A3 document, A4 chosen in the dialog | 8 1 2  | A4 1 2         | dialog paper=A4"
  "A3 document, properties cancelled    | 8 1 1  | A3 1           | dialog paper-shown=A3"
  "pages 2,4 in the dialog              | 9 1 5  | A4 2 4         | dialog pages=2,4"
  # A list Qt cannot read is read as --pages reads it.
  "pages 4-2 in the dialog              | 9 1 5  | A4 4 3 2       | dialog pages=4-2"
  # Odd counts the document's page numbers, though Qt tells CUPS "even" here.
  "odd of 2-5, 2 collated copies        | 9 1 5  | A4 3 5 3 5     | dialog pages=2-5 set=odd copies=2 collate=1"
  "reverse order                        | 9 1 3  | A4 3 2 1       | dialog reverse=1"
  "Letter through the dialog            | 1 1 1  | A4 1           | dialog | $lacks_letter"
  "A5 document                          | 11 1 2 | A5 1 2         | tool"
  "pages 1,3-4, 2 uncollated copies     | 9 1 5  | A4 1 1 3 3 4 4 | tool --pages 1,3-4 --copies 2"
  "Letter, which the queue lacks        | 1 1 2  | A4 1 2         | tool | $lacks_letter"
  "A3 document on the printer's paper   | 8 1 1  | A4 1           | tool --paper-from-printer"
)

# submit QUEUE-INDEX: prints every case whose index leaves that remainder, one
# after another on that queue, and writes a line per job to $work/jobs-INDEX:
# the job, the case's title, the document's orientation and page count, and
# the sheets expected.
submit() {
  local queue=${queues[$1]} i title document expected command said paper orientation pages
  local before job
  for ((i = $1; i < ${#cases[@]}; i += ${#queues[@]})); do
    IFS='|' read -r title document expected command said <<<"${cases[$i]}"
    title=$(trim "$title")
    said=$(trim "$said")
    read -r paper orientation pages <<<"$document"
    read -r -a command <<<"$command"
    document "case-$i" "$paper" "$orientation" "$pages"
    before=$(newest_job "$queue")
    if [ "${command[0]}" = dialog ]; then
      "$driver" "$queue" "$work/case-$i.keldoc" "${command[@]:1}" >"$work/out-$i" 2>"$work/err-$i" ||
        fail "$title: $(cat "$work/err-$i")"
    else
      "$tool" print "$work/case-$i.keldoc" -P "$queue" "${command[@]:1}" >"$work/out-$i" \
        2>"$work/err-$i" || fail "$title: $(cat "$work/err-$i")"
    fi
    if [ -n "$said" ] && ! grep -qF "$said" "$work/out-$i" "$work/err-$i"; then
      fail "$title: nothing says \"$said\":"$'\n'"$(cat "$work/out-$i" "$work/err-$i")"
    fi
    job=$(newest_job "$queue")
    if [ -z "$job" ] || [ "$job" = "$before" ]; then fail "$title: the queue got no job"; fi
    echo "$job|$title|$orientation|$pages|$(trim "$expected")" >>"$work/jobs-$1"
  done
}

# Both queues at once.
submitters=()
for ((q = 0; q < ${#queues[@]}; q++)); do
  submit "$q" &
  submitters+=($!)
done
submitted=yes
for pid in "${submitters[@]}"; do wait "$pid" || submitted=""; done
[ -n "$submitted" ] || exit 1

# render OUTPUT SHEET: the sheet in grey levels at 25.4 dpi, a pixel per mm.
render() {
  pdftoppm -f "$2" -l "$2" -r 25.4 -gray -singlefile "$1" "$work/sheet"
  read -r pgm_width _ < <(sed -n 2p "$work/sheet.pgm")
  pgm_header=$(head -n 3 "$work/sheet.pgm" | wc -c)
}
# grey X Y: the rendered sheet's grey level at a millimetre position.
grey() { od -An -tu1 -j $((pgm_header + $2 * pgm_width + $1)) -N 1 "$work/sheet.pgm" | tr -d ' '; }

near() { [ "$(($1 - $2))" -le 3 ] && [ "$(($2 - $1))" -le 3 ]; }

# cups-pdf writes the PDF in place while its filter runs, so the file is
# whole only once CUPS has seen the job complete.
completed() { lpstat -W completed -o 2>/dev/null |
  awk -v job="$1" '{sub(/.*-/, "", $1)} $1 == job {found = 1} END {exit !found}'; }
found() { find "$out" "$anonymous" -maxdepth 1 -name "*-job_$1.pdf" 2>/dev/null; }
written() { [ -n "$(found "$1")" ]; }
# job_output JOB TITLE: sets output to the PDF the queue wrote for the job.
job_output() {
  wait_for 90 completed "$1" || fail "$2: job $1 did not complete"
  wait_for 30 written "$1" || fail "$2: no PDF from job $1 in $out or $anonymous"
  output=$(found "$1")
  outputs+=("$output")
}

while IFS='|' read -r job title orientation pages expected; do
  read -r -a order <<<"$expected"
  paper=${order[0]}
  order=("${order[@]:1}")
  job_output "$job" "$title"
  sizes=$(pdfinfo -f 1 -l 999 "$output" | sed -n 's/^Page *[0-9]* size: *\([0-9.]*\) x \([0-9.]*\).*/\1 \2/p')
  [ "$(grep -c . <<<"$sizes")" = "${#order[@]}" ] ||
    fail "$title: expected ${#order[@]} sheets, got:"$'\n'"$sizes"
  read -r width height <<<"${sheet[$paper]}"
  s=0
  while read -r w h; do
    s=$((s + 1))
    w=${w%.*} h=${h%.*}
    # CUPS turns a landscape page onto the portrait sheet, as a printer
    # feeds its paper.
    if ! near "$w" "$width" || ! near "$h" "$height"; then
      fail "$title: sheet $s is $w x $h points, not $paper ($width x $height)"
    fi
    page=${order[$((s - 1))]}
    render "$output" "$s"
    for ((n = 1; n <= pages; n++)); do
      x=$((25 + 20 * (n - 1))) y=25
      # On a turned sheet of height H mm, the page's (x, y) lies at (y, H - x).
      [ "$orientation" = 1 ] || { x=25 y=$((h * 254 / 720 - 25 - 20 * (n - 1))); }
      level=$(grey "$x" "$y")
      if [ "$n" = "$page" ]; then
        [ "$level" -lt 64 ] || fail "$title: sheet $s lacks page $page's square (grey $level)"
      else
        [ "$level" -gt 192 ] || fail "$title: sheet $s shows page $n's square, expected page $page"
      fi
    done
  done <<<"$sizes"
  echo "$title: ${#order[@]} $paper sheets, pages ${order[*]}"
done < <(cat "$work"/jobs-*)

# A photo goes to the queue at the resolution the queue prints at, its PPD's
# default of 300 dpi, not at Qt's 1200 for every queue: the picture rendered at
# 200 dpi from an A4 page is 1654 pixels wide, and the converted document draws
# it 100 mm wide, 420 pixels an inch. The queue's filter keeps pictures of up to
# 450 pixels an inch as they come.
queue=${queues[1]}
document photo-page 9 1 1
"$tool" render "$work/photo-page.keldoc" -o "$work/photo.jpg" --dpi 200
"$tool" convert "$work/photo.jpg" -o "$work/photo.keldoc"
before=$(newest_job "$queue")
"$tool" print "$work/photo.keldoc" -P "$queue" 2>"$work/photo.err" ||
  fail "photo: $(cat "$work/photo.err")"
job=$(newest_job "$queue")
if [ -z "$job" ] || [ "$job" = "$before" ]; then fail "photo: the queue got no job"; fi
job_output "$job" photo
# pdfimages -list: a header of two lines, then x-ppi in the 13th column.
ppi=$(pdfimages -list "$output" | awk 'NR > 2 {print $13}')
[ "$(grep -c . <<<"$ppi")" = 1 ] || fail "photo: expected one picture, got:"$'\n'"$ppi"
near "$ppi" 300 || fail "photo: the picture went to the queue at $ppi pixels an inch, not 300"
echo "photo: printed at $ppi pixels an inch"

# Page lists that are none stop the job with a message naming what was typed,
# where Qt would print every page.
queue=${queues[0]}
document five-pages 9 1 5
for typed in 0 "3,x" ""; do
  before=$(newest_job "$queue")
  if "$driver" "$queue" "$work/five-pages.keldoc" "pages=$typed" >/dev/null 2>"$work/typed.err"; then
    fail "page list \"$typed\": printed"
  fi
  grep -qF "page list${typed:+ “$typed”}" "$work/typed.err" ||
    fail "page list \"$typed\": unclear message: $(cat "$work/typed.err")"
  [ "$(newest_job "$queue")" = "$before" ] || fail "page list \"$typed\": the queue got a job"
  echo "page list \"$typed\": $(grep -F "page list" "$work/typed.err")"
done

# Qt's PDF file in the dialog takes the document's paper too, though Qt sets it
# to Letter for a queue's JIS papers.
for paper in "12 JISB4" "13 JISB5"; do
  read -r number name <<<"$paper"
  document "file-$name" "$number" 1 1
  "$driver" "$queue" "$work/file-$name.keldoc" "file=$work/file-$name.pdf" >/dev/null \
    2>"$work/file.err" || fail "$name to a PDF file: $(cat "$work/file.err")"
  read -r w h < <(pdfinfo "$work/file-$name.pdf" |
    sed -n 's/^Page size: *\([0-9]*\)[.0-9]* x \([0-9]*\).*/\1 \2/p')
  read -r width height <<<"${sheet[$name]}"
  if ! near "$w" "$width" || ! near "$h" "$height"; then
    fail "$name to a PDF file: the sheet is $w x $h points, not $width x $height"
  fi
  echo "$name to a PDF file: $w x $h points"
done

# extra_queue NAME PPD: a queue of this test's own, removed at the end.
extra_queue() {
  queues+=("$1")
  lpadmin -p "$1" -v cups-pdf:/ -E -P "$2" 2>"$work/lpadmin.err" ||
    fail "lpadmin could not add $1: $(cat "$work/lpadmin.err")"
}

# A queue removed after a job: the next print falls back to another queue,
# shows the dialog and says so. The queue is stopped, so that its job waits and
# goes with it.
gone=KelDocGone$$
extra_queue "$gone" "$work/five-papers.ppd"
cupsdisable "$gone"
document gone 9 1 1
"$driver" "$gone" "$work/gone.keldoc" removed-then-again=1 >"$work/gone.out" 2>"$work/gone.err" ||
  fail "printing after the queue was removed: $(cat "$work/gone.err")"
# The message quotes names in “ and ”.
open='“' close='”'
used=$(sed -n "s/.*the printer $open$gone$close is no longer available: $open\([^$close]*\)$close is used instead.*/\1/p" \
  "$work/gone.out")
[ -n "$used" ] || fail "the removed queue is not named: $(cat "$work/gone.out")"
job_output "$(newest_job "$used")" "printing after the queue was removed"
echo "after the queue was removed: printed on $used"

# A queue whose colour mode is grey by default: keldoc-tool sends the job in
# grey as the dialog does, so that the sheets are alike. The print system makes
# a job that Qt sends in colour grey in its own way, a lighter grey.
awk '/^\*OpenUI \*PageSize/ {
       print "*OpenUI *ColorModel/Color Mode: PickOne"
       print "*DefaultColorModel: Gray"
       print "*ColorModel Gray/Grayscale: \"\""
       print "*ColorModel RGB/Color: \"\""
       print "*CloseUI: *ColorModel"
     }
     { print }' "$work/five-papers.ppd" >"$work/grey.ppd"
grey_queue=KelDocGrey$$
extra_queue "$grey_queue" "$work/grey.ppd"
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<keldoc papersize="9" orientation="1"><page>'
  echo '<rect x="20" y="20" width="10" height="10" fill="red"/></page></keldoc>'
} >"$work/red.keldoc"
for how in dialog tool; do
  before=$(newest_job "$grey_queue")
  if [ "$how" = dialog ]; then
    "$driver" "$grey_queue" "$work/red.keldoc" >/dev/null 2>"$work/grey.err"
  else
    "$tool" print "$work/red.keldoc" -P "$grey_queue" 2>"$work/grey.err"
  fi || fail "grey queue, $how: $(cat "$work/grey.err")"
  job=$(newest_job "$grey_queue")
  [ "$job" != "$before" ] || fail "grey queue, $how: the queue got no job"
  job_output "$job" "grey queue, $how"
  pdftoppm -r 25.4 -singlefile "$output" "$work/colour"
  read -r ppm_width _ < <(sed -n 2p "$work/colour.ppm")
  ppm_header=$(head -n 3 "$work/colour.ppm" | wc -c)
  read -r r g b < <(od -An -tu1 -j $((ppm_header + 3 * (25 * ppm_width + 25))) -N 3 \
    "$work/colour.ppm")
  [ "$how" = dialog ] && dialog_colour="$r $g $b"
  [ "$r $g $b" = "$dialog_colour" ] ||
    fail "grey queue: the red square is $r $g $b from keldoc-tool, $dialog_colour from the dialog"
  echo "grey queue, $how: the red square is $r $g $b"
done

# A queue that refuses jobs: both commands must say so, with CUPS's reason.
queue=${queues[0]}
cupsreject -r "closed for the test" "$queue"
document refused 9 1 1
doc=$work/refused.keldoc
if "$driver" "$queue" "$doc" >/dev/null 2>"$work/refused.err"; then
  fail "the window reported a job to a queue that refuses jobs as done"
fi
grep -q "did not accept the job" "$work/refused.err" ||
  fail "unclear message from the window for a refused job: $(cat "$work/refused.err")"
if "$tool" print "$doc" -P "$queue" 2>"$work/refused.err"; then
  fail "keldoc-tool print reported a job to a queue that refuses jobs as done"
fi
grep "did not accept the job" "$work/refused.err" | grep -q "not accepting jobs" ||
  fail "unclear message from keldoc-tool for a refused job: $(cat "$work/refused.err")"
echo "a refused job is reported: $(grep "did not accept" "$work/refused.err")"

# A queue that is not there is named, the print system being up.
if "$tool" print "$doc" -P "No Such Queue" 2>"$work/missing.err"; then
  fail "keldoc-tool print reported a job to a missing queue as done"
fi
grep -qF 'there is no print queue "No Such Queue"' "$work/missing.err" ||
  fail "unclear message from keldoc-tool for a missing queue: $(cat "$work/missing.err")"
echo "a missing queue is named: $(cat "$work/missing.err")"
