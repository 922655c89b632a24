#!/usr/bin/env bash
# How true korvalin-convert's time left is: converts 24 generated clips of
# mixed lengths (15 s to 120 s) to H.264 "superb" with --jobs 2 and bars,
# reads each "left" the bars show as it comes, and compares it, once the run
# is a minute old, with the time the run then really took to its end.
#
#   bench/time_left_bench.sh [BUILD_FOLDER]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
convert=$build/dist/korvalin-convert
[ -x "$convert" ] || { echo "Build first: $convert is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/clips"
for n in $(seq -w 1 24); do
    ffmpeg -v error -f lavfi -i "testsrc=size=320x240:rate=25" -f lavfi -i "sine=sample_rate=44100" \
        -t $((15 + (10#$n * 37) % 106)) -c:v rv20 -b:v 300k -c:a ac3 "$work/clips/clip$n.rm"
done

/usr/bin/python3 - "$convert" "$work" <<'PYTHON'
import re, statistics, subprocess, sys, time
convert, work = sys.argv[1], sys.argv[2]
run = subprocess.Popen([convert, "-t", "h264", "-q", "superb", "-j", "2", "--progress", "bar",
                        "-o", work + "/out", work + "/clips"], stdout=subprocess.PIPE)
begun, shown = time.monotonic(), []
for line in run.stdout:
    found = re.search(rb" left (\d+):(\d+):(\d+)", line)
    if found:
        h, m, s = map(int, found.groups())
        shown.append((time.monotonic() - begun, h * 3600 + m * 60 + s))
run.wait()
total = time.monotonic() - begun
# Once the run is a minute old, while at least a tenth of it is still to come.
errors = [abs(left - (total - at)) / (total - at) for at, left in shown
          if at >= 60 and total - at >= 0.1 * total]
print(f"run of {total:.0f} s; {len(errors)} readings after the first minute: error of the time "
      f"left median {100 * statistics.median(errors):.0f} %, largest {100 * max(errors):.0f} % "
      f"(target within 30 %)")
PYTHON
