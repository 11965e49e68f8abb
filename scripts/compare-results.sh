#!/usr/bin/env bash
# Converts pictures with many option sets into every format with two builds of morvide-trace and counts the
# results that are not the same to the byte, such as before and after a change that must keep every result.
# Usage: scripts/compare-results.sh BEFORE_BIN_FOLDER AFTER_BIN_FOLDER [PICTURE...]
# Without pictures, the test fixtures and a few pictures of Debian's packages are taken.
set -euo pipefail

before=$(realpath "$1")/morvide-trace
after=$(realpath "$2")/morvide-trace
shift 2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
pictures=("$@")
if [[ ${#pictures[@]} -eq 0 ]]; then
  for picture in "$root"/tests/fixtures/{rectangle.bmp,transparent.png,cmyk.jpg,grey-alpha.png,interlaced.png} \
    /usr/share/icons/Adwaita/512x512/mimetypes/x-office-document.png \
    /usr/share/icons/Adwaita/512x512/places/user-bookmarks.png \
    /usr/share/doc/sysstat/images/cpugraph.jpg /usr/share/doc/valgrind/html/images/dh-tree.png; do
    [[ -f $picture ]] && pictures+=("$picture")
  done
fi

option_sets=(
  ""
  "--threshold 30"
  "--invert"
  "--flatten 20"
  "--smoothing 40 --clean-noise 10 --simplify 5"
  "--shape-from-transparency"
  "--ink-colour picture"
  "--size 210mm"
  "--size source"
  "--colours 4"
  "--colours 8 --background none"
  "--palette #d70a53,#000000,#2060c0"
  "--colours 4 --cut-out"
  "--colours 4 --outline"
  "--outline"
  "--separate"
  "--centreline"
  "--centreline --simplify 3 --size 100mm"
)
formats=(svg svgz pdf eps ps dxf geojson gimppath xfig pgm)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Cairo dates its PDF and PostScript: the date is left out of the comparison.
undated() {
  sed -E '/^%%CreationDate: /d; s#/CreationDate \(D:[0-9+-Z'"'"']*\)##' "$1"
}

same=0
different=0
refused=0
for picture in "${pictures[@]}"; do
  for options in "${option_sets[@]}"; do
    for format in "${formats[@]}"; do
      for side in before after; do
        program=$before
        [[ $side == after ]] && program=$after
        # shellcheck disable=SC2086
        status=0
        "$program" -q -j 1 $options -o "$work/$side.$format" "$picture" 2>"$work/$side.err" || status=$?
        echo "$status" >"$work/$side.status"
      done
      if ! cmp -s "$work/before.status" "$work/after.status"; then
        echo "DIFFERENT exit status: $picture $options -f $format: $(cat "$work/before.status") $(cat "$work/after.status")"
        different=$((different + 1))
      elif [[ $(cat "$work/before.status") != 0 ]]; then
        refused=$((refused + 1))
      elif cmp -s <(undated "$work/before.$format") <(undated "$work/after.$format"); then
        same=$((same + 1))
      else
        echo "DIFFERENT bytes: $picture $options -f $format"
        different=$((different + 1))
      fi
      rm -f "$work"/before.* "$work"/after.*
    done
  done
done
echo "${#pictures[@]} pictures, ${#option_sets[@]} option sets, ${#formats[@]} formats: $same results the same," \
  "$refused refused by both, $different different"
[[ $different -eq 0 ]]
