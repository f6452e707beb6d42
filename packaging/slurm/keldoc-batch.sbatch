#!/bin/bash
# Converts every document a manifest lists on a Slurm job array: each task converts its shard,
# and a run that was cut short (a time limit, scancel, a lost node) finishes when submitted again.
#
#   sbatch --array=0-63%16 keldoc-batch.sbatch MANIFEST OUTDIR [keldoc-tool batch options]
#
# The options choose the outputs (default --pdf). The array's tasks are the shards: 0 to N-1,
# N taken from the array's highest index; to run only some tasks again (--array=5,9), give N as
# KELDOC_SHARDS (sbatch --export=ALL,KELDOC_SHARDS=64 ...). Each task writes the record of its
# documents, one JSON line each, to KELDOC_REPORTS (default OUTDIR.reports)/shard-I-of-N.jsonl.
#
#SBATCH --job-name=keldoc-batch
#SBATCH --cpus-per-task=2
#SBATCH --output=keldoc-batch-%A_%a.log
# A time limit sends SIGTERM: the tool starts no new document, completes its report and exits.

set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=0-N keldoc-batch.sbatch MANIFEST OUTDIR [keldoc-tool batch options]" >&2
  exit 64
fi
if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "keldoc-batch.sbatch: submit it as a job array (sbatch --array=0-N)" >&2
  exit 64
fi
manifest=$1
out=$2
shift 2
[ $# -gt 0 ] || set -- --pdf

shards=${KELDOC_SHARDS:-$((SLURM_ARRAY_TASK_MAX + 1))}
reports=${KELDOC_REPORTS:-$out.reports}
mkdir -p "$reports"

exec "${KELDOC_TOOL:-keldoc-tool}" batch "$manifest" -o "$out" \
  --shard "env/$shards" -j "${SLURM_CPUS_PER_TASK:-1}" \
  --report "$reports/shard-$SLURM_ARRAY_TASK_ID-of-$shards.jsonl" "$@"
