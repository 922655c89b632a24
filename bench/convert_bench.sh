#!/usr/bin/env bash
# korvalin-convert's speed and memory. Converts 6 generated 60-second RealMedia
# clips to MP4 "superb" with --jobs 1 and with --jobs 2, and runs the limit: the
# very ffmpeg commands evc.exe ran, as the record keeps them, two at a time
# under GNU parallel. Then, with 20,000
# files listed: how long a run takes that finds all of them done in a record of
# 20,000 lines, by their stamps and with --verify, and its own peak memory (the
# encoders aside) then and in a run that starts on them and is stopped after a
# while.
#
#   bench/convert_bench.sh [BUILD_FOLDER] [RUNS]     (defaults: build 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-3}
convert=$build/dist/korvalin-convert
[ -x "$convert" ] || { echo "Build first: $convert is missing" >&2; exit 1; }
command -v parallel >/dev/null || { echo "GNU parallel is missing: sudo apt install parallel" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/clips"
for n in 1 2 3 4 5 6; do
    ffmpeg -v error -f lavfi -i "testsrc=size=320x240:rate=25" -f lavfi \
        -i "sine=frequency=$((300 + 50 * n)):sample_rate=44100" -t 60 -c:v rv20 -b:v 300k \
        -c:a ac3 -ac 2 "$work/clips/clip$n.rm"
done

# The very ffmpeg commands evc.exe runs for MP4 "superb", as a first run
# records them, each a script that writes into the folder OUT names.
mkdir "$work/out" "$work/ffmpeg"
"$convert" -t mp4 -q superb -j 2 --progress none -o "$work/out" "$work/clips" >/dev/null
/usr/bin/python3 - "$work" <<'PYTHON'
import json, os, shlex, sys
work = sys.argv[1]
for line in open(os.path.join(work, "out", "korvalin-convert.jsonl")):
    entry = json.loads(line)
    if entry.get("outcome") != "converted":
        continue
    name = os.path.basename(entry["output"]["path"])
    arguments = [shlex.quote(a) for a in entry["ffmpeg_arguments"][:-1]] + ['"file:$OUT/%s"' % name]
    with open(os.path.join(work, "ffmpeg", name + ".sh"), "w") as script:
        script.write(" ".join(arguments) + "\n")
PYTHON
export OUT=$work/out

seconds() { # wall time of one command
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
fresh() { rm -rf "$work/out" && mkdir "$work/out"; }

one=() two=() limit=()
for _ in $(seq "$runs"); do # interleaved, so that all three see the same machine load
    fresh; one+=("$(seconds "$convert" -t mp4 -q superb -j 1 --progress none -o "$work/out" "$work/clips")")
    fresh; two+=("$(seconds "$convert" -t mp4 -q superb -j 2 --progress none -o "$work/out" "$work/clips")")
    fresh; limit+=("$(seconds parallel --will-cite -j 2 bash ::: "$work"/ffmpeg/*.sh)")
done
one_median=$(printf '%s\n' "${one[@]}" | median)
two_median=$(printf '%s\n' "${two[@]}" | median)
limit_median=$(printf '%s\n' "${limit[@]}" | median)
printf 'runs: %d each, 6 clips of 60 s, MP4 superb\n' "$runs"
printf 'korvalin-convert --jobs 1: %.2f s\n' "$one_median"
printf 'korvalin-convert --jobs 2: %.2f s (%.3f of --jobs 1; target at most 0.55)\n' "$two_median" \
    "$(awk -v a="$two_median" -v b="$one_median" 'BEGIN { print a / b }')"
printf 'ffmpeg two at a time under GNU parallel: %.2f s (--jobs 2 takes %.3f of it; target at most 1.05)\n' \
    "$limit_median" "$(awk -v a="$two_median" -v b="$limit_median" 'BEGIN { print a / b }')"

# Peak resident memory of a run, read while it runs, in MB; with a time
# limit, the run is stopped by SIGTERM when it is up.
peak_memory() {
    local limit=$1 peak=0 now
    shift
    "$@" >/dev/null &
    local pid=$!
    [ "$limit" -eq 0 ] || (sleep "$limit" && kill -TERM "$pid") >/dev/null 2>&1 &
    while kill -0 "$pid" 2>/dev/null; do
        now=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
        [ "${now:-0}" -gt "$peak" ] && peak=$now
        sleep 0.2
    done
    wait "$pid" || true
    echo $((peak / 1024))
}
# 20,000 copies of one short clip, each made different by a few bytes past its
# end, and a record that shows each of them converted, with its own output and
# the digests and stamps of both.
mkdir "$work/many"
ffmpeg -v error -f lavfi -i "sine=sample_rate=8000" -t 1 -c:a ac3 -b:a 32k "$work/many/clip00000.rm"
for n in $(seq -w 1 19999); do
    cp "$work/many/clip00000.rm" "$work/many/clip$n.rm" && printf '%s' "$n" >>"$work/many/clip$n.rm"
done
find "$work/many" -name '*.rm' | sort >"$work/files.txt"
fresh
"$convert" -t mp3 -q low -j 1 --progress none -o "$work/out" "$work/many/clip00000.rm" >/dev/null
/usr/bin/python3 - "$work" <<'PYTHON'
import hashlib, json, os, shutil, sys
work = sys.argv[1]
record = os.path.join(work, "out", "korvalin-convert.jsonl")
template = next(json.loads(line) for line in open(record) if '"converted"' in line)
def stamp(path):
    info = os.stat(path)
    return {"modified_ns": info.st_mtime_ns, "device": info.st_dev, "inode": info.st_ino}
with open(record, "w") as lines:
    for source in open(os.path.join(work, "files.txt")).read().split():
        output = os.path.join(work, "out", os.path.basename(source)[:-3] + ".mp3")
        if output != template["output"]["path"]:
            shutil.copy(template["output"]["path"], output)
        line = dict(template)
        content = open(source, "rb").read()
        line["source"] = dict(template["source"], path=source, stamp=stamp(source), size=len(content),
                              sha256=hashlib.sha256(content).hexdigest())
        line["output"] = dict(template["output"], path=output, stamp=stamp(output))
        lines.write(json.dumps(line, separators=(",", ":")) + "\n")
PYTHON
resume() { # a run over the 20,000 that finds them all done: its seconds and peak memory
    local start end peak
    start=$(date +%s.%N)
    peak=$(peak_memory 0 "$convert" -t mp3 -q low -j 2 --progress none -o "$work/out" --list "$work/files.txt" "$@")
    end=$(date +%s.%N)
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }') $peak"
}
lines_before=$(wc -l <"$work/out/korvalin-convert.jsonl")
read -r quick_seconds quick_peak < <(resume)
read -r verify_seconds _ < <(resume --verify)
printf '20,000 files listed, all done already: %.1f s by their stamps, %.1f s with --verify; peak %d MB (target at most 50 MB); %d lines added to the record by the two runs, %s\n' \
    "$quick_seconds" "$verify_seconds" "$quick_peak" \
    $(($(wc -l <"$work/out/korvalin-convert.jsonl") - lines_before)) \
    "$(tail -1 "$work/out/korvalin-convert.jsonl" | grep -o '"already_done":[0-9]*')"

fresh
running_peak=$(peak_memory 30 "$convert" -t mp3 -q low -j 2 --progress none -o "$work/out" --list "$work/files.txt")
printf '20,000 files listed, converting, stopped after 30 s: peak %d MB, %d files converted (target at most 50 MB)\n' \
    "$running_peak" "$(grep -c '"outcome":"converted"' "$work/out/korvalin-convert.jsonl")"
