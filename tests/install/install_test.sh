#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere as a package's staging folder is,
# and runs the programs from there through their launchers in bin.
# Usage: install_test.sh CMAKE BUILD_FOLDER APP_ID FIXTURES_FOLDER
set -euo pipefail

cmake=$1
build=$2
app_id=$3
fixtures=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=../failing.sh
source "$(dirname "${BASH_SOURCE[0]}")/../failing.sh"

"$cmake" --install "$build" --prefix "$work/staged" >"$work/install.log" 2>&1 ||
  fail_showing "$work/install.log" "cmake --install $build --prefix $work/staged"
mv "$work/staged" "$work/prefix"
prefix=$work/prefix

engine=$prefix/lib/morvide/RevodurEvozivi.exe
[[ -x $engine ]] || fail "no engine at $engine"
case $(readlink "$engine") in
  "$build"/*) fail "the installed engine leads into the build folder: $(readlink "$engine")" ;;
esac

"$prefix/bin/morvide-trace" -q -o "$work/rectangle.svg" "$fixtures/rectangle.bmp" >"$work/trace.log" 2>&1 ||
  fail_showing "$work/trace.log" "bin/morvide-trace could not convert rectangle.bmp"
grep -q '<svg' "$work/rectangle.svg" || fail "bin/morvide-trace wrote no SVG"
# The centreline and the flattened background need the filter module, found beside the real executable.
"$prefix/bin/morvide-trace" -q --centreline --flatten 20 -o "$work/centreline.svg" "$fixtures/rectangle.bmp" \
  >"$work/centreline.log" 2>&1 || fail_showing "$work/centreline.log" "bin/morvide-trace could not trace a centreline"
grep -q '<path' "$work/centreline.svg" || fail "bin/morvide-trace wrote no centreline"

# Without its engine the window would wait on a message box, so that staying up shows nothing by itself:
# the program's check for the engine, seen by strace, shows where it looked and that it found it.
status=0
# One file per thread (-ff), so that no call is split into "unfinished" and "resumed" halves.
QT_QPA_PLATFORM=offscreen strace -ff -qq -e trace=%file -o "$work/morvide.strace" \
  timeout 3 "$prefix/bin/morvide" >"$work/morvide.log" 2>&1 || status=$?
[[ $status -eq 124 ]] || fail_showing "$work/morvide.log" "bin/morvide ended by itself with status $status"
cat "$work"/morvide.strace.* >"$work/morvide.strace"
grep -F "\"$engine\"" "$work/morvide.strace" | grep -q ') = 0$' ||
  fail_showing <(grep -F RevodurEvozivi.exe "$work/morvide.strace") "bin/morvide did not find its engine at $engine"
# What only a drawing, a filter or the About box needs waits for them: a start without a picture loads none of it.
if grep -E 'morvide-filters\.so|librsvg' "$work/morvide.strace" | grep -v ENOENT >"$work/loaded.log"; then
  fail_showing "$work/loaded.log" "bin/morvide loads the filter module or librsvg as it starts"
fi

desktop_entry=$prefix/share/applications/$app_id.desktop
desktop-file-validate "$desktop_entry" >"$work/desktop.log" 2>&1 ||
  fail_showing "$work/desktop.log" "desktop-file-validate refuses $desktop_entry"
# "Open with" for each type of image, as GIO sees it from the prefix alone with the launchers on PATH.
for type in image/png image/jpeg image/gif image/bmp image/tiff image/webp; do
  PATH=$prefix/bin:$PATH XDG_DATA_DIRS=$prefix/share XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
    XDG_CONFIG_DIRS=$work/config gio mime "$type" >"$work/mime.log" 2>&1 || true
  grep -q "$app_id.desktop" "$work/mime.log" || fail_showing "$work/mime.log" "not offered for $type"
done
# Which program opens an image by default stays the user's choice.
defaults=$(find "$prefix" -name '*mimeapps.list')
[[ -z $defaults ]] || fail "the install sets default programs: $defaults"

icon=$(sed -n 's/^Icon=//p' "$desktop_entry")
for picture in scalable/apps/$icon.svg 48x48/apps/$icon.png; do
  [[ -f $prefix/share/icons/hicolor/$picture ]] || fail "the desktop entry's icon is missing: hicolor/$picture"
done

# The whole tree, so that the metadata's launchable must name the installed desktop entry.
appstreamcli validate-tree --no-net "$prefix" >"$work/appstream.log" 2>&1 ||
  fail_showing "$work/appstream.log" "appstreamcli refuses the installed metadata"
grep -q "$app_id.metainfo.xml" "$work/appstream.log" || fail "appstreamcli found no $app_id.metainfo.xml"

echo "PASS: installed into a temporary prefix; both programs work from its bin"
