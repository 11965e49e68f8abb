#!/usr/bin/env bash
# How a batch uses the cores: one morvide-trace for 40 line-art pages of 2 MP, and one for 8 of 12 MP, with -j 1
# and with -j 2; the same pictures and the same drawings (checked) on both sides. Medians of interleaved runs
# (bench/timing.sh) of wall time and of the CPU of the converter with its engines. The CPU stays the same when the
# second core only adds work; the wall time halves when it is never idle.
# bench/batch_timeline.py shows where a core stands idle.
# Usage: bench/batch_cores.sh [build folder] (default: build).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin="$build/bin"
source "$root/bench/timing.sh"
require "build first" "$bin/morvide-trace" "$bin/make-scan"
repeats=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name, pictures, width, height
sets=("small 40 1732 1155" "large 8 4240 2832")
trace=$(printf %q "$bin/morvide-trace")
declare -A commands
names=()
for set in "${sets[@]}"; do
  read -r name count width height <<< "$set"
  mkdir -p "$work/$name"
  "$bin/make-scan" "$width" "$height" "$work/$name.png"
  for i in $(seq -w 1 "$count"); do cp "$work/$name.png" "$work/$name/page $i.png"; done
  for jobs in 1 2; do
    commands[$name-$jobs]="cd $work && rm -rf out-$name-$jobs && $trace -q -j $jobs -d out-$name-$jobs $name/*.png"
    names+=("$name-$jobs")
  done
done

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
compare "${names[@]}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
for set in "${sets[@]}"; do
  read -r name count width height <<< "$set"
  diff -r "$work/out-$name-1" "$work/out-$name-2" > /dev/null || { echo "-j 1 and -j 2 drew $name differently" >&2; exit 1; }
  printf '%2d pictures of %d x %d: -j 1 %6.2f s (%6.2f s CPU), -j 2 %6.2f s (%6.2f s CPU); speed-up %.2f (aim: at least 1.9), CPU -j 2 / -j 1 %.2f\n' \
    "$count" "$width" "$height" "$(column_median "$name-1" 1)" "$(column_median "$name-1" 2)" \
    "$(column_median "$name-2" 1)" "$(column_median "$name-2" 2)" "$(ratio "$name-1" "$name-2" 1)" \
    "$(ratio "$name-2" "$name-1" 2)"
done
echo "medians of $repeats interleaved runs"
