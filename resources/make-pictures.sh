#!/usr/bin/env bash
# Draws the toolbar pictures, the About box's gradient strip and the program's logo with ImageMagick, and
# renders the program's icon (drawn by hand as SVG) for the hicolor theme with rsvg-convert.
# The PNGs are kept in the repository; run this only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

icon() { # name, then drawing arguments on a 30 x 30 transparent canvas
  local name=$1
  shift
  convert -size 30x30 xc:none "$@" -depth 8 -define png:color-type=6 "toolbar/$name.png"
}

floppy=(-fill '#2f5fa8' -stroke '#1c3a6b' -strokewidth 1 -draw 'path "M 4,3 L 23,3 L 27,7 L 27,27 L 4,27 Z"'
        -fill '#e8eef8' -stroke none -draw 'rectangle 8,4 21,11'
        -fill '#1c3a6b' -draw 'rectangle 17,5 19,10'
        -fill '#ffffff' -draw 'rectangle 8,16 23,26')

icon open -fill '#d9a521' -stroke '#8a6410' -strokewidth 1 -draw 'path "M 2,7 L 11,7 L 13,9 L 26,9 L 26,25 L 2,25 Z"' \
  -fill '#f5cf5b' -draw 'path "M 6,13 L 29,13 L 25,25 L 2,25 Z"'
icon quicksave "${floppy[@]}" -fill '#f2b01e' -stroke '#8a6410' -strokewidth 1 \
  -draw 'path "M 17,14 L 12,21 L 15,21 L 13,28 L 19,19 L 16,19 Z"'
icon saveas "${floppy[@]}" -fill '#1c3a6b' -draw 'circle 11,21 12,21' -draw 'circle 15,21 16,21' -draw 'circle 19,21 20,21'
icon options -fill none -stroke '#5a5a5a' -strokewidth 5 -draw 'stroke-dasharray 4 3.07 circle 15,15 15,5' \
  -strokewidth 4 -draw 'circle 15,15 15,7' -fill '#5a5a5a' -stroke none -draw 'circle 15,15 15,11' \
  -fill none -draw 'circle 15,15 15,13'
icon about -fill '#2b78d4' -stroke '#174a8a' -strokewidth 1 -draw 'circle 15,15 15,2' \
  -fill white -stroke none -draw 'circle 15,9 15,7' -draw 'roundrectangle 13,13 17,24 1,1'
icon start -fill '#2e9e3e' -stroke '#1b6626' -strokewidth 1 -draw 'path "M 8,4 L 26,15 L 8,26 Z"'
icon stop -fill '#d23b2f' -stroke '#86201a' -strokewidth 1 -draw 'roundrectangle 6,6 24,24 2,2'

# The About box's strip: pink-magenta at the top, fading to near-white by row 600.
convert -size 1x600 'gradient:rgb(247,132,233)-rgb(254,254,254)' -size 1x100 'xc:rgb(254,254,254)' -append +repage -depth 8 \
  -define png:color-type=2 about/strip.png

# The logo: a traced curve over a rounded square, on a transparent ground.
convert -size 128x128 xc:none \
  -fill '#ffffffd0' -stroke '#7a2a70' -strokewidth 3 -draw 'roundrectangle 8,8 119,119 22,22' \
  -fill none -stroke '#b02a9c' -strokewidth 9 -draw 'path "M 24,96 C 36,20 56,20 64,64 C 72,108 92,108 104,32"' \
  -fill '#7a2a70' -stroke none -draw 'circle 24,96 24,90' -draw 'circle 64,64 64,58' -draw 'circle 104,32 104,26' \
  -depth 8 -define png:color-type=6 about/logo.png

# The icon for menus and launchers, at the hicolor theme's usual sizes.
for size in 16 32 48 64 128 256; do
  mkdir -p "icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" icons/hicolor/scalable/apps/morvide.svg -o "icons/hicolor/${size}x${size}/apps/morvide.png"
done
