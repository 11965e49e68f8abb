#!/usr/bin/env bash
# Compares Morvide's colour trace with two other colour tracers, vtracer (npm vtracer-wasm) and imagetracerjs, on
# pictures none of us drew: icons, logos, clip art, artwork, a JPEG and photographs, taken from Debian's packages.
# Each drawing is rendered at the picture's size on white and measured against the picture by colour-compare: mean
# absolute error per channel, share of pixels off by more than 32, halo pixels (a colour that is nowhere around them
# in the picture); with the SVG's bytes and paths and the time of a whole run (median of 3, the tracers taking turns
# to go first; wall time, and CPU time with the children's counted). Each peer runs with its own default settings,
# written down in bench/peers/.
# The pictures and the peers (installed with npm) stay in <build>/bench-data/colour-peers/ for the next run; the
# renders, and a strip per picture (the picture, then each tracer's render), are left in its renders/ folder.
# Usage: bench/colour_peers.sh [build folder [morvide-trace]] (default: build, and the build's morvide-trace).
# Needs ImageMagick, node and npm, apt-get's package lists (for apt-get download) and the network the first time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
morvide=$(realpath "${2:-$build/bin/morvide-trace}")
convert=/usr/bin/convert
source "$root/bench/timing.sh"
require "apt-get install imagemagick librsvg2-bin time" "$convert" /usr/bin/rsvg-convert /usr/bin/time
require "apt-get install nodejs npm" "$(command -v node || echo node)" "$(command -v npm || echo npm)"
require "build first (colour-compare is a target of bench/)" "$morvide" "$build/bin/colour-compare"
repeats=3
tracers=(morvide vtracer imagetracer)

data="$build/bench-data/colour-peers"
pictures="$data/pictures"
node_folder="$data/node"
renders="$data/renders"
mkdir -p "$pictures" "$renders"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name, Debian package, its file (or, for the package "jpeg", an earlier picture whose JPEG at quality 75 it is), the
# width an SVG is drawn at (- for a raster file's own size), then morvide-trace's arguments for it. A picture already
# made is kept: remove it from the pictures folder when its line changes.
picture_list="\
debian-logo        openclipart-svg     usr/share/openclipart/svg/logos/debian_nuskool_joel_leht_01.svg     800  --colours 8
velocette-logo     openclipart-svg     usr/share/openclipart/svg/logos/velocette_frank_warttig_01.svg      900  --colours 8
gamepad-icon       adwaita-icon-theme  usr/share/icons/Adwaita/512x512/devices/input-gaming.png            -    --colours 8
music-icon         adwaita-icon-theme  usr/share/icons/Adwaita/512x512/mimetypes/audio-x-generic.png      -    --colours 8
monkey-clipart     openclipart-svg     usr/share/openclipart/svg/animals/sailor_monkey_nicu_bucul_01.svg   800  --colours 8
monkey-jpeg        jpeg                monkey-clipart                                                      -    --colours 8
car-illustration   openclipart-svg     usr/share/openclipart/svg/transportation/car_ride_ganson.svg        1000 --colours 8
sign-clipart       openclipart-svg     usr/share/openclipart/svg/transportation/lorry_length.svg           600  --colours 8
shapes-artwork     desktop-base        usr/share/desktop-base/futureprototype-theme/grub/grub-16x9.png     -    --colours 8
space-artwork      desktop-base        usr/share/desktop-base/spacefun-theme/grub/grub-4x3.png             -    --colours 16
cat-photo          python3-skimage     usr/lib/python3/dist-packages/skimage/data/chelsea.png              -    --colours 16
coffee-photo       python3-skimage     usr/lib/python3/dist-packages/skimage/data/coffee.png               -    --colours 16"

field() { awk -v name="$1" -v column="$2" '$1 == name { print $column }' <<<"$picture_list"; }
names() { awk '{ print $1 }' <<<"$picture_list"; }
morvide_arguments() { awk -v name="$1" '$1 == name { $1 = $2 = $3 = $4 = ""; print }' <<<"$picture_list"; }

# Every picture is an opaque 24-bit PNG, a transparent one flattened onto white, so that all tracers see the same.
# A picture of one colour (Debian ships blank logos too) would measure nothing: it ends the script.
opaque_png() {
  "$convert" "$1" -background white -flatten -alpha off "PNG24:$2.part"
  [ "$("$convert" "$2.part" -format %k info:)" -gt 1 ] || { echo "$1 is of one colour: choose another" >&2; exit 1; }
  mv "$2.part" "$2"
}

make_picture() {
  local name=$1 package file width extracted="$work/packages"
  package=$(field "$name" 2) file=$(field "$name" 3) width=$(field "$name" 4)
  if [ "$package" = jpeg ]; then
    "$convert" "$pictures/$file.png" -quality 75 "$work/$name.jpg"
    opaque_png "$work/$name.jpg" "$pictures/$name.png"
    return
  fi
  if [ ! -f "$extracted/$file" ]; then
    (cd "$work" && apt-get download -q "$package" >"$work/apt.log" 2>&1) ||
      { cat "$work/apt.log" >&2; echo "apt-get download $package failed: is apt-get update needed?" >&2; exit 1; }
    dpkg-deb -x "$work/${package}"_*.deb "$extracted"
  fi
  if [ "$width" = - ]; then
    opaque_png "$extracted/$file" "$pictures/$name.png"
  else
    rsvg-convert -w "$width" "$extracted/$file" -o "$work/$name.png"
    opaque_png "$work/$name.png" "$pictures/$name.png"
  fi
}

for name in $(names); do
  [ -f "$pictures/$name.png" ] || make_picture "$name"
done

peer_packages=(vtracer-wasm@0.1.0 imagetracerjs@1.2.6 pngjs@7.0.0)
installed_version() { node -p "require('$node_folder/node_modules/$1/package.json').version" 2>/dev/null; }
for package in "${peer_packages[@]}"; do
  if [ "$(installed_version "${package%@*}")" != "${package#*@}" ]; then
    npm install --prefix "$node_folder" --no-audit --no-fund --loglevel=error "${peer_packages[@]}"
    break
  fi
done

# One tracer's command for a picture, its drawing going to the given SVG.
tracer_command() {
  local tracer=$1 picture=$2 drawing=$3
  case $tracer in
    morvide)
      printf '%q -q %s -o %q %q' "$morvide" "$(morvide_arguments "$(basename "$picture" .png)")" "$drawing" "$picture" ;;
    *) printf 'node %q %q %q %q' "$root/bench/peers/$tracer.mjs" "$node_folder" "$picture" "$drawing" ;;
  esac
}

# Times, renders and measures each tracer on a picture: a line for each in $work/rows, "picture tracer MAE over-32-%
# halo halo-per-mille bytes paths wall CPU size"; and the picture's strip.
measure_picture() {
  local name=$1 picture="$pictures/$1.png" width height tracer drawing render strip=()
  read -r width height < <("$convert" "$picture" -format '%w %h\n' info:)
  for tracer in "${tracers[@]}"; do
    commands[$tracer]=$(tracer_command "$tracer" "$picture" "$work/$tracer.svg")
  done
  compare "${tracers[@]}"
  for tracer in "${tracers[@]}"; do
    drawing="$work/$tracer.svg" render="$renders/$name-$tracer.png"
    rsvg-convert -w "$width" -h "$height" -b white "$drawing" -o "$render"
    strip+=("$render")
    echo "$name $tracer $("$build/bin/colour-compare" "$picture" "$render") $(stat -c %s "$drawing")" \
      "$(grep -o '<path' "$drawing" | wc -l) $(column_median "$tracer" 1) $(column_median "$tracer" 2) ${width}x$height" \
      >>"$work/rows"
  done
  "$convert" "$picture" "${strip[@]}" +append "$renders/$name.png"
}

print_table() {
  awk -v list="$picture_list" '
    BEGIN {
      n = split(list, lines, "\n")
      for (i = 1; i <= n; ++i) {
        split(lines[i], f, " ")
        a = lines[i]
        for (j = 0; j < 4; ++j) sub(/^[^ ]+ +/, "", a)
        arguments[f[1]] = a
      }
      heading = "%-13s %7s %7s %7s %9s %10s %7s %8s %8s\n" # 9: the per mille sign takes three bytes
      number = "%-13s %7.2f %7.2f %7d %7.2f %10d %7d %8.2f %8.2f\n"
    }
    $1 != picture {
      picture = $1
      printf "\n%s, %s (morvide-trace %s)\n", picture, $11, arguments[picture]
      printf heading, "tracer", "MAE", ">32 %", "halo", "halo ‰", "SVG bytes", "paths", "wall s", "CPU s"
    }
    {
      printf number, $2, $3, $4, $5, $6, $7, $8, $9, $10
      if (!($2 in count)) order[++tracers] = $2
      ++count[$2]; mae[$2] += $3; off[$2] += $4; halo[$2] += $5; permille[$2] += $6
      bytes[$2] += $7; paths[$2] += $8; wall[$2] += $9; cpu[$2] += $10
    }
    END {
      printf "\nAll %d pictures: mean MAE, >32 %% and halo ‰; total halo pixels, bytes, paths and seconds\n", count[order[1]]
      printf heading, "tracer", "MAE", ">32 %", "halo", "halo ‰", "SVG bytes", "paths", "wall s", "CPU s"
      for (i = 1; i <= tracers; ++i) {
        t = order[i]
        printf number, t, mae[t] / count[t], off[t] / count[t], halo[t], permille[t] / count[t], bytes[t], paths[t], wall[t], cpu[t]
      }
    }' "$work/rows"
}

declare -A commands
: >"$work/rows"
echo "morvide-trace: $morvide; peers: ${peer_packages[*]}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for name in $(names); do measure_picture "$name"; done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
print_table
echo
echo "Renders, and a strip per picture (the picture, then ${tracers[*]}): $renders"
