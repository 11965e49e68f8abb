#!/usr/bin/env bash
# Times a colour trace of a 35-megapixel scan (A4 at 600 dpi, flat colours with a scanner's noise) at 8 colours,
# its layers traced by one engine at a time (-j 1) and by two at once (-j 2), and the black-and-white trace of the
# same scan: medians of interleaved runs (bench/timing.sh), wall time, the CPU of the converter with its engines,
# and the peak memory of the process tree.
# Usage: bench/colour_trace.sh [build folder] (default: build). Needs ImageMagick (/usr/bin/convert).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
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
source "$root/bench/timing.sh"
repeats=$runs

trace=$(printf %q "$bin/morvide-trace")
q=$(printf %q "$scan")
declare -A commands
commands[one]="$trace -q --colours 8 -j 1 -o $work/out1.svg $q"
commands[two]="$trace -q --colours 8 -j 2 -o $work/out2.svg $q"
commands[black]="$trace -q -j 2 -o $work/black.svg $q"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
compare one two black
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
cmp -s "$work/out1.svg" "$work/out2.svg" || { echo "-j 1 and -j 2 drew differently" >&2; exit 1; }

bytes24=$((4960 * 7016 * 3))
for side in one two black; do
  printf '%-5s %6.2f s wall  %6.2f s CPU  peak %4.0f MB = %.2f x the 24-bit picture\n' "$side" \
    "$(column_median "$side" 1)" "$(column_median "$side" 2)" "$(echo "$(column_median "$side" 3) / 1024" | bc -l)" \
    "$(echo "$(column_median "$side" 3) * 1024 / $bytes24" | bc -l)"
done
printf 'medians of %d interleaved runs; colour -j 1 / -j 2: %.2f (aim: at least 1.6); colour / black and white, both -j 2: %.2f (aim: at most 2.5)\n' \
  "$runs" "$(ratio one two 1)" "$(ratio two black 1)"
