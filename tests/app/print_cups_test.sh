#!/usr/bin/env bash
# Prints a three-page document, two collated copies, through a cups-pdf queue
# with the viewer's print command, and checks the six sheets the queue wrote.
# Then checks that a queue refusing jobs is reported. Starts cupsd when none
# runs and stops the one it started. Exit 77 (skip) only when cupsd cannot be
# started at all.
#
# Usage: print_cups_test.sh PATH/TO/print_cups_driver
# Single-quoted ${...} below is meant literally, or for eval.
# shellcheck disable=SC2016
set -euo pipefail

driver=$1
queue=KelDocTest
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
work=$(mktemp -d)
cupsd_pid=""
queue_added=""
output=""

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cleanup() {
  set +e
  [ -n "$queue_added" ] && lpadmin -x "$queue" 2>/dev/null
  [ -n "$output" ] && rm -f "$output"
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
    sleep 0.2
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

[ -r "$ppd" ] || fail "$ppd is missing: install printer-driver-cups-pdf"
lpadmin -x "$queue" 2>/dev/null || true  # left by an interrupted run
queue_added=yes
lpadmin -p "$queue" -v cups-pdf:/ -E -P "$ppd" 2>"$work/lpadmin.err" ||
  fail "lpadmin could not add the queue: $(cat "$work/lpadmin.err")"

# cups-pdf writes into its Out folder, ${HOME} and ${USER} being the job
# user's, or into its anonymous folder for users it does not know. The single
# quotes below keep those names literal, as cups-pdf.conf writes them.
out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
out=${out:-'${HOME}/PDF'}
out=${out//'${HOME}'/$(getent passwd "$(id -un)" | cut -d: -f6)}
out=${out//'${USER}'/$(id -un)}
anonymous=$(sed -n 's/^AnonDirName[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
anonymous=${anonymous:-/var/spool/cups-pdf/ANONYMOUS}

# Page n holds one square, 40 mm wide, whose centre is 40 mm from the left and
# 40 + 80 (n - 1) mm from the top.
document=$work/three.keldoc
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<keldoc papersize="9" orientation="1" title="Not the job title">'
  for top in 20 100 180; do
    echo "  <page><rect x=\"20\" y=\"$top\" width=\"40\" height=\"40\" fill=\"black\"/></page>"
  done
  echo '</keldoc>'
} >"$document"

jobs_on_queue() { lpstat -W all -o "$queue" 2>/dev/null | awk '{print $1}' | sort; }
jobs_before=$(jobs_on_queue)
touch "$work/marker"
sleep 1  # file times on some file systems count whole seconds
"$driver" "$queue" "$document" 2 || fail "the print command reported an error"

new_jobs=$(comm -13 <(echo "$jobs_before") <(jobs_on_queue))
[ "$(echo "$new_jobs" | grep -c .)" = 1 ] || fail "expected one job, the queue got: '$new_jobs'"
job=$new_jobs
queued() { lpstat -o "$queue" 2>/dev/null | grep -q "^$job "; }
wait_for 40 eval '! queued' || fail "$job did not leave the queue within 40 s"
lpstat -W completed -o "$queue" | grep -q "^$job " || fail "$job ended without completing"

found() { find "$out" "$anonymous" -maxdepth 1 -name '*.pdf' -newer "$work/marker" 2>/dev/null; }
wait_for 10 eval '[ -n "$(found)" ]' || fail "no PDF from $job in $out or $anonymous"
[ "$(found | wc -l)" = 1 ] || fail "more than one new PDF: $(found)"
output=$(found)

info=$(pdfinfo "$output")
pages=$(sed -n 's/^Pages:[[:space:]]*//p' <<<"$info")
[ "$pages" = 6 ] || fail "expected 6 sheets, got $pages:"$'\n'"$info"
grep -Eq '^Page size:[[:space:]]+59[5-6](\.[0-9]+)? x 84[1-2](\.[0-9]+)? pts' <<<"$info" ||
  fail "the sheets are not A4:"$'\n'"$info"

# Grey level of one pixel at a millimetre position: 25.4 dpi is a pixel per mm.
grey() {
  pdftoppm -f "$1" -l "$1" -r 25.4 -x "$2" -y "$3" -W 1 -H 1 -gray -singlefile "$output" \
    "$work/pixel"
  tail -c 1 "$work/pixel.pgm" | od -An -tu1 | tr -d ' '
}
# Collated copies: pages 1 2 3 1 2 3, each square where its page put it.
for sheet in 1 2 3 4 5 6; do
  page=$(((sheet - 1) % 3 + 1))
  for square in 1 2 3; do
    level=$(grey "$sheet" 40 $((40 + 80 * (square - 1))))
    if [ "$square" = "$page" ]; then
      [ "$level" -lt 64 ] || fail "sheet $sheet: page $page's square is missing (grey $level)"
    else
      [ "$level" -gt 192 ] || fail "sheet $sheet shows page $square's square, expected page $page"
    fi
  done
done
echo "cups-pdf wrote 6 sheets, pages 1 2 3 1 2 3, to $output"

# A queue that refuses jobs: the print command must say so.
cupsreject "$queue"
if "$driver" "$queue" "$document" 1 2>"$work/refused.err"; then
  fail "printing to a queue that refuses jobs was reported as done"
fi
grep -q "did not accept the job" "$work/refused.err" ||
  fail "unclear message for a refused job: $(cat "$work/refused.err")"
echo "a refused job is reported: $(grep "did not accept" "$work/refused.err")"
