#!/usr/bin/env bash
# Times morvide-trace --centreline against the outline trace (morvide-trace with its engine) on the same line-art
# scan, a 35-megapixel A4 page at 600 dpi (generated once into the build folder), both writing SVG with the same -j.
# Runs alternate between the two sides, each round starting with the other. Prints the load average before and
# after, then for each side the medians of wall time, CPU time (the engine's counted) and peak memory (of the largest
# process), and the ratios centreline / outline of wall time, CPU time and peak memory (aim for wall time: at most
# 1.5). The machine's other work makes the figures noisy: compare runs made at a similar load.
# Usage: bench/centreline_vs_outline.sh [build folder] (default: build) [runs per side] (default: 5).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
repeats="${2:-5}"
bin="$build/bin"
source "$root/bench/timing.sh"
require "apt-get install time" /usr/bin/time
require "build first" "$bin/morvide-trace" "$bin/make-scan" "$bin/RevodurEvozivi.exe"

scan="$build/bench-data/lineart-35mp.png"
[ -f "$scan" ] || { mkdir -p "$(dirname "$scan")" && "$bin/make-scan" 4960 7016 "$scan"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

jobs=2
trace=$(printf %q "$bin/morvide-trace")
q=$(printf %q "$scan")
declare -A commands
commands[centreline]="$trace -q -j $jobs --centreline -f svg -o $work/centreline.svg $q"
commands[outline]="$trace -q -j $jobs -f svg -o $work/outline.svg $q"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
compare centreline outline
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

printf '35 MP line-art scan, -j %d, medians of %d alternating runs:\n' "$jobs" "$repeats"
for side in centreline outline; do
  printf '  %-10s %6.2f s wall  %6.2f s CPU  %5.0f MB peak\n' "$side" "$(column_median "$side" 1)" \
    "$(column_median "$side" 2)" "$(echo "$(column_median "$side" 3) / 1024" | bc -l)"
done
printf 'centreline / outline: %.2f wall (aim: at most 1.5), %.2f CPU, %.2f peak memory\n' \
  "$(ratio centreline outline 1)" "$(ratio centreline outline 2)" "$(ratio centreline outline 3)"
