#!/usr/bin/env bash
# Times morvide-trace against the pipelines a user would otherwise script, on line-art scans at 600 dpi (35 and
# 100 megapixels, generated once into the build folder):
#   - vips to PPM, then the engine;  - ImageMagick's convert to PPM, then the engine;
# each engine run with the arguments morvide-trace gives it, so that every side writes the same SVG bytes (checked).
# Also -f pdf against -f svg, and two jobs against one on a batch. Runs alternate between the sides; the figures are
# medians, wall time and CPU time with the children's counted, and the process tree's peak memory against the
# picture's 24-bit size (the engine alone: the vips side, whose vips streams in little memory).
# Usage: bench/cli_vs_pipeline.sh [build folder] (default: build). Needs vips (libvips-tools) and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin="$build/bin"
convert=/usr/bin/convert
vips=/usr/bin/vips
source "$root/bench/timing.sh"
require "apt-get install imagemagick libvips-tools time" "$convert" "$vips" /usr/bin/time
require "build first" "$bin/morvide-trace" "$bin/make-scan"
repeats=5

data="$build/bench-data"
mkdir -p "$data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A scan of width x height, drawn once: strokes, curves and outlines in black on white, antialiased.
make_scan() {
  [ -f "$1" ] || "$bin/make-scan" "$2" "$3" "$1"
}
make_scan "$data/lineart-35mp.png" 4960 7016
make_scan "$data/lineart-100mp.png" 8400 11900

# The engine's arguments that morvide-trace uses for a picture and a format, by a stand-in engine that writes them
# down; all but the input file, the last, and the output, which goes to a file of each pipeline's own.
engine_arguments() {
  local folder="$work/spy"
  mkdir -p "$folder"
  cp "$bin/morvide-trace" "$folder/"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/arguments"\nexec "%s" "$@"\n' "$work" "$bin/RevodurEvozivi.exe" \
    > "$folder/RevodurEvozivi.exe"
  chmod +x "$folder/RevodurEvozivi.exe"
  "$folder/morvide-trace" -q -f "$2" -d "$work/spy-out" "$1"
  head -n -1 "$work/arguments" | sed '/^-o$/,+1d'
}

# morvide-trace beside a stand-in engine that only answers with an empty drawing: its own peak memory, apart from
# the engine's.
stub="$work/stub"
mkdir -p "$stub"
cp "$bin/morvide-trace" "$stub/"
printf '#!/bin/sh\necho "<svg xmlns=\\"http://www.w3.org/2000/svg\\" width=\\"1\\" height=\\"1\\"></svg>"\n' \
  > "$stub/RevodurEvozivi.exe"
chmod +x "$stub/RevodurEvozivi.exe"

declare -A commands
ratios=()
engine=$(printf %q "$bin/RevodurEvozivi.exe")
for size in 35 100; do
  scan="$data/lineart-${size}mp.png"
  q=$(printf %q "$scan")
  svg_args=$(engine_arguments "$scan" svg | while read -r a; do printf '%q ' "$a"; done)
  pdf_args=$(engine_arguments "$scan" pdf | while read -r a; do printf '%q ' "$a"; done)
  commands[morvide]="$(printf %q "$bin/morvide-trace") -q -o $work/morvide.svg $q"
  commands[vips]="$vips copy $q $work/vips.ppm && $engine $svg_args -o $work/vips.svg $work/vips.ppm"
  commands[magick]="$convert $q $work/magick.ppm && $engine $svg_args -o $work/magick.svg $work/magick.ppm"
  commands[own]="$(printf %q "$stub/morvide-trace") -q -o $work/own.svg $q"
  commands[morvide_pdf]="$(printf %q "$bin/morvide-trace") -q -f pdf -o $work/morvide.pdf $q"
  commands[vips_pdf]="$vips copy $q $work/vips.ppm && $engine $pdf_args -o $work/vips.pdf $work/vips.ppm"
  bytes24=$(($(vipsheader -f width "$scan") * $(vipsheader -f height "$scan") * 3))
  compare morvide vips magick own
  for side in vips magick; do
    cmp -s "$work/morvide.svg" "$work/$side.svg" || { echo "$side's SVG differs from morvide-trace's" >&2; exit 1; }
  done
  printf '%d MP scan, medians of %d interleaved runs (wall, CPU with children, peak memory of the process tree):\n' \
    "$size" "$repeats"
  for side in morvide vips magick own; do
    printf '  %-8s %6.2f s  %6.2f s CPU  %5.0f MB = %.2f x the 24-bit size\n' "$side" "$(column_median "$side" 1)" \
      "$(column_median "$side" 2)" "$(echo "$(column_median "$side" 3) / 1024" | bc -l)" \
      "$(echo "$(column_median "$side" 3) * 1024 / $bytes24" | bc -l)"
  done
  ratios+=("$(printf '%d MP: morvide-trace / (vips + engine) %.2f wall, %.2f CPU; / (convert + engine) %.2f wall (aim: at most 1.0)' \
    "$size" "$(ratio morvide vips 1)" "$(ratio morvide vips 2)" "$(ratio morvide magick 1)")")
  ratios+=("$(printf '%d MP: peak memory, morvide-trace with the engine %.2f x the 24-bit size (the engine alone: %.2f x), morvide-trace itself %.2f x (aim: at most 1.5)' \
    "$size" "$(echo "$(column_median morvide 3) * 1024 / $bytes24" | bc -l)" \
    "$(echo "$(column_median vips 3) * 1024 / $bytes24" | bc -l)" "$(echo "$(column_median own 3) * 1024 / $bytes24" | bc -l)")")
  larger=$(printf '%s\n' "$(column_median vips 3)" "$(column_median own 3)" | sort -g | tail -1)
  ratios+=("$(printf '%d MP: peak memory of morvide-trace with the engine / the larger of the two alone %.2f (aim: at most 1.1)' \
    "$size" "$(echo "$(column_median morvide 3) / $larger" | bc -l)")")
  if [ "$size" = 35 ]; then
    compare morvide_pdf vips_pdf
    cmp -s "$work/morvide.pdf" "$work/vips.pdf" || { echo "the pipeline's PDF differs from morvide-trace's" >&2; exit 1; }
    ratios+=("$(printf -- '35 MP: -f pdf / -f svg %.2f (aim: at most 1.05), of which the engine'"'"'s own PDF backend against its SVG one %.2f; -f pdf / (vips + engine -b pdf) %.2f' \
      "$(ratio morvide_pdf morvide 1)" "$(ratio vips_pdf vips 1)" "$(ratio morvide_pdf vips_pdf 1)")")
  fi
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
printf '%s\n' "${ratios[@]}"
