#!/usr/bin/env bash
# Times morvide-trace on generated line-art scans: the speed-up of two parallel jobs over one, and one
# conversion against the pipeline a user would otherwise script (ImageMagick's convert to a 24-bit BMP, then
# the engine). Usage: bench/cli_vs_pipeline.sh [build folder] (default: build). Needs ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="${1:-$root/build}/bin"
command -v convert >/dev/null || { echo "ImageMagick's convert is needed: apt-get install imagemagick" >&2; exit 1; }
[ -x "$bin/morvide-trace" ] || { echo "Build first: $bin/morvide-trace is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scans=6
repeats=3

# A4 at 300 dpi, strokes and outlines in black on white; the same pictures every run.
RANDOM=2024
for n in $(seq 1 $scans); do
  draw=()
  for _ in $(seq 1 120); do
    x=$((RANDOM % 2480)); y=$((RANDOM % 3508)); r=$((RANDOM % 300 + 20))
    draw+=(-draw "circle $x,$y $((x + r)),$y" -draw "line $x,$y $(((x * 7) % 2480)),$(((y * 3) % 3508))")
  done
  convert -size 2480x3508 xc:white -fill none -stroke black -strokewidth 5 "${draw[@]}" "$work/scan$n.png"
done

# The shortest of a few runs of a command, in seconds.
best() {
  local fastest=""
  for _ in $(seq 1 $repeats); do
    local start end took
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [ -z "$fastest" ] || [ "$(echo "$took < $fastest" | bc -l)" = 1 ]; then fastest=$took; fi
  done
  echo "$fastest"
}

pipeline() {
  convert "$work/scan1.png" -type TrueColor "BMP3:$work/pipeline.bmp"
  "$bin/RevodurEvozivi.exe" -W 20 -t 3 -a 1 -b svg -o "$work/pipeline.svg" "$work/pipeline.bmp"
}

one_job=$(best "$bin/morvide-trace" -q -j 1 -d "$work/one" "$work"/scan*.png)
two_jobs=$(best "$bin/morvide-trace" -q -j 2 -d "$work/two" "$work"/scan*.png)
single=$(best "$bin/morvide-trace" -q -j 1 -o "$work/single.svg" "$work/scan1.png")
scripted=$(best pipeline)

printf 'batch of %d scans, -j 1: %.2f s, -j 2: %.2f s, speed-up %.2f (aim: at least 1.8)\n' \
  "$scans" "$one_job" "$two_jobs" "$(echo "$one_job / $two_jobs" | bc -l)"
printf 'one scan: morvide-trace %.2f s, convert + engine %.2f s, ratio %.2f (aim: at most 0.9)\n' \
  "$single" "$scripted" "$(echo "$single / $scripted" | bc -l)"
