#!/bin/bash
# Converts an archive on a Slurm cluster with a job array. Make the list once,
# then submit the array; each task converts its stripe of the list (every
# N-th path, N being the array's size), so an array of at most 1000 tasks,
# within Slurm's default MaxArraySize, serves a list of any length:
#
#   cd /archive
#   find . \( -iname '*.rm' -o -iname '*.rmvb' -o -iname '*.ra' -o -iname '*.rv' \) | sort > ~/files.txt
#   n=$(wc -l < ~/files.txt)
#   sbatch --array=1-$((n < 1000 ? n : 1000))%100 \
#       /usr/share/doc/korvalin/examples/korvalin-convert.sbatch ~/files.txt /shared/out
#
# Paths relative to the folder the array is submitted from keep their folders
# under the output folder (./vol01/tape91.rm gives /shared/out/vol01/tape91.mp4).
#
# The array counts from 1, and its last task number is the number of stripes:
# to submit some tasks again alone, name the stripes, as in
#   sbatch --array=5,17 --export=ALL,CHUNKS=1000 .../korvalin-convert.sbatch files.txt /shared/out
# With names that may hold a line break, make the list with find -print0 and
# submit with --export=ALL,NUL=1 (count its paths with tr -cd '\0' | wc -c).
# TYPE (mp4) and QUALITY (normal) choose the output. Every task appends to
# /shared/out/korvalin-convert.jsonl under a lock; a file already converted
# with the same settings is skipped, so the whole array may be submitted again
# after a failure. A task exits 1 when one of its files failed, came out
# incomplete or was passed over, which sacct shows. Each task converts about
# n/1000 files one after another: fit --time to that.
#SBATCH --job-name=korvalin-convert
#SBATCH --cpus-per-task=1
#SBATCH --mem=1G
#SBATCH --time=24:00:00
#SBATCH --output=korvalin-convert-%A_%a.log
set -euo pipefail

usage="usage: sbatch --array=1-N korvalin-convert.sbatch LIST OUTPUT-FOLDER"
list=${1:?$usage}
output=${2:?$usage}
separator=()
[[ ${NUL:-0} == 1 ]] && separator=(--null)
exec korvalin-convert --type "${TYPE:-mp4}" --quality "${QUALITY:-normal}" \
    --jobs "${SLURM_CPUS_PER_TASK:-1}" --progress none --output "$output" \
    --list "$list" "${separator[@]}" \
    --chunk "$SLURM_ARRAY_TASK_ID/${CHUNKS:-$SLURM_ARRAY_TASK_MAX}"
