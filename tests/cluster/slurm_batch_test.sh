#!/usr/bin/env bash
# The shipped keldoc-batch.sbatch on a real one-node Slurm: an array of 4 tasks converts 40
# documents and the merged reports list each once; a second run cancelled with scancel in the
# middle finishes when submitted again, rewriting nothing that was done.
# Usage: slurm_batch_test.sh KELDOC_TOOL SOURCE_DIR
set -euo pipefail

tool=$(realpath "$1")
source_dir=$2
script=$source_dir/packaging/slurm/keldoc-batch.sbatch

for program in munged slurmctld slurmd sbatch; do
  if ! command -v "$program" >/dev/null; then
    echo "SKIP: $program is missing: install slurm-wlm and munge (scripts/install-deps)"
    exit 77
  fi
done
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: a one-node Slurm runs its jobs through slurmd as root; run the test as root"
  exit 77
fi

work=$(mktemp -d)
# shellcheck source=one_node_slurm.sh
source "$source_dir/tests/cluster/one_node_slurm.sh"
finish() {
  slurm_stop
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  tail -n 5 "$work"/log-*.txt "$work"/slurm/log/*.log >&2 2>/dev/null || true
  exit 1
}

# Documents in two folders: the welcome document under 40 names.
mkdir -p "$work/docs/a" "$work/docs/b"
for i in $(seq -w 0 39); do
  folder=a
  [ $((10#$i % 2)) -eq 1 ] && folder=b
  cp "$source_dir/examples/welcome.keldoc" "$work/docs/$folder/doc-$i.keldoc"
  echo "$work/docs/$folder/doc-$i.keldoc"
done > "$work/manifest.txt"

slurm_start "$work/slurm" || fail "one-node Slurm did not start"
export KELDOC_TOOL=$tool QT_QPA_PLATFORM=offscreen
cd "$work"

# The reports of every task of a run, merged.
merged() { cat "$1".reports/*.jsonl; }
# Submits the shipped script as an array; prints the job's id.
submit() {
  local array=$1
  shift
  sbatch --parsable --array="$array" --cpus-per-task=1 -o "$work/log-%A_%a.txt" "$script" "$@"
}
# Waits until the job has left the queue. (sbatch --wait polls at up to 10 s.)
wait_job() {
  for _ in $(seq 1 1200); do
    [ -z "$(squeue -h -j "$1" -o %i 2>/dev/null)" ] && return 0
    sleep 0.25
  done
  fail "job $1 did not end"
}
outputs_of() { find "$1" -type f \( -name '*.pdf' -o -name '*.png' \) | sort; }
mtimes() { find "$1" -type f -printf '%p %T@\n' | sort; }

# 1. An array of 4 over the manifest.
wait_job "$(submit 0-3 manifest.txt out --pdf --base docs)"
[ "$(ls out.reports | wc -l)" -eq 4 ] || fail "not one report per task: $(ls out.reports)"
[ "$(merged out | wc -l)" -eq 40 ] || fail "the merged report has $(merged out | wc -l) lines, not 40"
[ "$(merged out | grep -c '"status":"done"')" -eq 40 ] || fail "not every document is done"
[ "$(merged out | sed 's/.*"input":"\([^"]*\)".*/\1/' | sort -u | wc -l)" -eq 40 ] ||
  fail "the reports do not list each document once"
for doc in $(cat manifest.txt); do
  relative=${doc#"$work"/docs/}
  [ -s "out/${relative%.keldoc}.pdf" ] || fail "no PDF for $doc"
done

# 2. Pictures of every page, slow enough to be cancelled on the way: each task waits for the
# one before (%1).
job=$(submit 0-3%1 manifest.txt pictures --png --dpi 100 --base docs)
for _ in $(seq 1 1200); do
  [ "$(find pictures -name '*.png' 2>/dev/null | wc -l)" -ge 8 ] && break
  [ -z "$(squeue -h -j "$job" -o %i 2>/dev/null)" ] && break
  sleep 0.1
done
scancel "$job"
wait_job "$job"
done_before=$(outputs_of pictures | wc -l)
all=$(wc -l < manifest.txt)
[ "$done_before" -gt 0 ] || fail "nothing was written before scancel"
[ "$(merged pictures | grep -c '"status":"done"')" -lt 40 ] || fail "scancel came after the end"
[ -z "$(find pictures -name '*.part')" ] || fail "part files left after scancel: $(find pictures -name '*.part')"
before=$(mtimes pictures)

wait_job "$(submit 0-3 manifest.txt pictures --png --dpi 100 --base docs)"
[ "$(merged pictures | wc -l)" -eq "$all" ] || fail "the resumed reports do not list every document"
[ "$(merged pictures | grep -c '"status":"failed"')" -eq 0 ] || fail "a resumed document failed"
[ -z "$(find pictures -name '*.part')" ] || fail "part files left after resuming"
# Every picture written before the cancel is untouched.
after=$(mtimes pictures)
unchanged=$(comm -12 <(echo "$before") <(echo "$after") | wc -l)
[ "$unchanged" -eq "$(echo "$before" | wc -l)" ] || fail "the resumed run rewrote finished pictures"
for doc in $(cat manifest.txt); do
  relative=${doc#"$work"/docs/}
  ls "pictures/${relative%.keldoc}"-page-*.png >/dev/null 2>&1 || fail "no pictures for $doc"
done
echo "PASS: 40 documents on an array of 4; cancelled with $done_before pictures done, resumed to the end"
