#!/usr/bin/env bash
# Times a colour trace of a 35-megapixel scan (A4 at 600 dpi, flat colours with a scanner's noise) at 8 colours,
# its layers traced by one engine at a time (-j 1) and by two at once (-j 2): medians of interleaved runs, wall
# time and the CPU of the converter with its engines, and the peak memory of the largest process.
# Usage: bench/colour_trace.sh [build folder] (default: build). Needs ImageMagick (/usr/bin/convert).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${1:-$root/build}"
bin="$build/bin"
convert=/usr/bin/convert
[ -x "$convert" ] || { echo "ImageMagick's $convert is needed: apt-get install imagemagick" >&2; exit 1; }
[ -x "$bin/morvide-trace" ] || { echo "Build first: $bin/morvide-trace is missing" >&2; exit 1; }
runs=5

# The scan takes a minute to make: it is kept in the build folder for the next run. Made under a temporary name,
# whose ".part" ImageMagick would take for a format: "png:" names it.
scan="$build/bench-data/colour-scan-35mp.png"
if [ ! -f "$scan" ]; then
  mkdir -p "$(dirname "$scan")"
  "$convert" -size 620x877 xc:white -fill '#d81e2a' -draw "rectangle 40,40 300,250" \
    -fill '#f5c400' -draw "circle 450,180 560,180" -fill '#1f45b8' -draw "polygon 60,800 220,420 380,800" \
    -fill '#2a8f3c' -draw "ellipse 470,600 110,160 0,360" -fill black -draw "rectangle 330,330 600,360" \
    -fill '#7a3aa0' -draw "circle 200,560 260,560" -filter Triangle -resize 4960x7016! -depth 8 \
    -attenuate 0.3 +noise Gaussian -depth 8 "png:$scan.part"
  mv "$scan.part" "$scan"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: "wall seconds, CPU seconds (with the engines), peak kilobytes".
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$bin/morvide-trace" -q --colours 8 -j "$1" -o "$work/out$1.svg" "$scan"
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$work/one"; : >"$work/two"
for _ in $(seq 1 $runs); do
  measure 1 >>"$work/one"
  measure 2 >>"$work/two"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
cmp -s "$work/out1.svg" "$work/out2.svg" || { echo "-j 1 and -j 2 drew differently" >&2; exit 1; }

pixels=$((4960 * 7016))
for jobs in one two; do
  wall=$(awk '{ print $1 }' "$work/$jobs" | median)
  cpu=$(awk '{ print $2 }' "$work/$jobs" | median)
  peak=$(awk '{ print $3 }' "$work/$jobs" | sort -g | tail -1)
  printf '%s engine(s) at once: %.2f s wall, %.2f s CPU, peak %d MB = %.2f x the 24-bit picture (%d runs, medians)\n' \
    "$jobs" "$wall" "$cpu" $((peak / 1024)) "$(echo "$peak * 1024 / ($pixels * 3)" | bc -l)" "$runs"
  eval "wall_$jobs=$wall"
done
printf 'wall time -j 2 / -j 1: %.2f\n' "$(echo "$wall_two / $wall_one" | bc -l)"
