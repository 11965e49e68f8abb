#!/usr/bin/env bash
# A batch of 200 small pictures, two at a time: one morvide-trace process per picture, handed out by GNU parallel,
# against one morvide-trace -j 2 for the whole batch. The same pictures, the same two engines at once and the same
# SVG bytes (checked) on both sides; runs alternate, the figures are medians of wall time and of CPU time with the
# children's. What the converter's start-up costs is the difference, also timed on its own: --version, and the trace of
# a picture of one black pixel against the engine's own trace of it (both with the arguments morvide-trace gives it).
# Usage: bench/batch_startup.sh [build folder] (default: build). Needs GNU parallel.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin="$build/bin"
source "$root/bench/timing.sh"
require "apt-get install parallel time" /usr/bin/parallel /usr/bin/time
require "build first" "$bin/morvide-trace" "$bin/make-scan" "$bin/RevodurEvozivi.exe"
repeats=5
pictures=200
starts=100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A line-art page of 800 x 600 pixels, the same under every name.
mkdir "$work/pictures"
"$bin/make-scan" 800 600 "$work/page.png"
for i in $(seq -w 1 "$pictures"); do cp "$work/page.png" "$work/pictures/page $i.png"; done

# One black pixel, as a picture and as the engine's bitmap.
printf 'P1\n1 1\n1\n' > "$work/pixel.pbm"
printf '\x89PNG\r\n\x1a\n' > "$work/pixel.png"
/usr/bin/python3 - "$work/pixel.png" <<'PYTHON'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
with open(sys.argv[1], 'ab') as png:
    png.write(chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 0, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(b'\0\0'))
              + chunk(b'IEND', b''))
PYTHON

trace=$(printf %q "$bin/morvide-trace")
engine=$(printf %q "$bin/RevodurEvozivi.exe")
declare -A commands
commands[per_file]="cd $work && rm -rf out-per-file && /usr/bin/parallel -j 2 $trace -q -j 1 -d out-per-file {} ::: pictures/*.png"
commands[one]="cd $work && rm -rf out-one && $trace -q -j 2 -d out-one pictures/*.png"
commands[starts]="for i in \$(seq $starts); do $trace --version; done"
commands[pixel]="cd $work && for i in \$(seq $starts); do $trace -q -o pixel.svg pixel.png; done"
commands[engine_pixel]="cd $work && for i in \$(seq $starts); do $engine -W 20 -t 3 -a 1 -b svg -o engine.svg pixel.pbm; done"
compare per_file one starts pixel engine_pixel
diff -r "$work/out-per-file" "$work/out-one" > /dev/null || { echo "the two sides' drawings differ" >&2; exit 1; }

per_picture() { echo "$(column_median "$1" "$2") * 1000 / $3" | bc -l; }
printf '%d pictures of 800 x 600, medians of %d interleaved runs:\n' "$pictures" "$repeats"
printf '  one process a picture (parallel -j 2): %6.2f s, %6.2f s CPU = %5.1f ms of CPU a picture\n' \
  "$(column_median per_file 1)" "$(column_median per_file 2)" "$(per_picture per_file 2 "$pictures")"
printf '  one morvide-trace -j 2:                %6.2f s, %6.2f s CPU = %5.1f ms of CPU a picture\n' \
  "$(column_median one 1)" "$(column_median one 2)" "$(per_picture one 2 "$pictures")"
printf '  morvide-trace --version alone:         %5.1f ms, %5.1f ms CPU a start\n' \
  "$(per_picture starts 1 "$starts")" "$(per_picture starts 2 "$starts")"
printf '  morvide-trace of one black pixel:      %5.1f ms, %5.1f ms CPU a start\n' \
  "$(per_picture pixel 1 "$starts")" "$(per_picture pixel 2 "$starts")"
printf '  the engine alone on that pixel:        %5.1f ms, %5.1f ms CPU a start\n' \
  "$(per_picture engine_pixel 1 "$starts")" "$(per_picture engine_pixel 2 "$starts")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
printf 'one process a picture through parallel / one morvide-trace -j 2: %.2f wall, %.2f CPU\n' \
  "$(ratio per_file one 1)" "$(ratio per_file one 2)"
printf 'morvide-trace / the engine on one black pixel: %.2f wall, %.2f CPU (aim: at most 2)\n' \
  "$(ratio pixel engine_pixel 1)" "$(ratio pixel engine_pixel 2)"
