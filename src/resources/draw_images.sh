#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws the program's icons and cursors (ImageMagick, rsvg-convert). The
# images are committed; run this only after changing a drawing.
set -euo pipefail
cd "$(dirname "$0")"

# Program icon: spectrum bars on navy, the tallest in red.
convert -size 32x32 xc:'#102050' -fill '#30d040' \
  -draw 'rectangle 3,22 5,29' -draw 'rectangle 7,17 9,29' -draw 'rectangle 11,9 13,29' \
  -draw 'rectangle 19,14 21,29' -draw 'rectangle 23,20 25,29' -draw 'rectangle 27,24 29,29' \
  -fill '#ff3030' -draw 'rectangle 15,3 17,29' \
  -stroke '#c0c0c0' -draw 'line 1,30 30,30' PNG32:icons/velkor.png

# Time series: a green wave on black.
convert -size 32x32 xc:black -stroke '#40ff40' -strokewidth 2 -fill none \
  -draw 'path "M 1,16 C 5,2 9,2 12,16 S 19,30 23,16 S 28,6 31,12"' \
  -stroke '#808080' -strokewidth 1 -draw 'line 0,16 31,16' PNG32:icons/tseries.png

# Spectrogram: columns of the eight-colour scale.
convert -size 32x32 xc:black \
  -fill '#0000a0' -draw 'rectangle 0,0 31,31' \
  -fill '#00a0ff' -draw 'rectangle 0,18 31,27' \
  -fill '#00e000' -draw 'rectangle 4,12 11,24' -draw 'rectangle 18,8 25,22' \
  -fill '#ffff00' -draw 'rectangle 6,15 9,21' -draw 'rectangle 20,11 23,19' \
  -fill '#ff2000' -draw 'rectangle 21,13 22,17' PNG32:icons/spectrogram.png

# 3-D surface: spectra stacked back to front.
convert -size 32x32 xc:black -fill none -strokewidth 1 \
  -stroke '#205020' -draw 'polyline 10,8 14,8 17,3 19,8 24,6 31,8' \
  -stroke '#30a030' -draw 'polyline 6,14 11,14 14,7 17,14 22,11 28,14' \
  -stroke '#40d040' -draw 'polyline 3,20 8,20 11,12 14,20 19,16 25,20' \
  -stroke '#60ff60' -draw 'polyline 0,27 5,27 8,17 11,27 16,22 22,27' PNG32:icons/surface.png

# Plot cursor: a thin cross with a black rim, hot spot in the middle.
convert -size 32x32 xc:none -stroke black -strokewidth 3 \
  -draw 'line 16,4 16,28' -draw 'line 4,16 28,16' \
  -stroke white -strokewidth 1 -draw 'line 16,5 16,27' -draw 'line 5,16 27,16' PNG32:cursors/plot.png

# Blank cursor: nothing at all, shown while the crosshair is drawn in the plot.
convert -size 32x32 xc:none PNG32:cursors/blank.png

# Desktop icon for the icon theme: the program icon's drawing as SVG, and the
# theme's fixed sizes rendered from it.
cat >icons/velkor.svg <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <rect width="32" height="32" fill="#102050"/>
  <g fill="#30d040">
    <rect x="3" y="22" width="3" height="8"/>
    <rect x="7" y="17" width="3" height="13"/>
    <rect x="11" y="9" width="3" height="21"/>
    <rect x="19" y="14" width="3" height="16"/>
    <rect x="23" y="20" width="3" height="10"/>
    <rect x="27" y="24" width="3" height="6"/>
  </g>
  <rect x="15" y="3" width="3" height="27" fill="#ff3030"/>
  <rect x="1" y="30" width="30" height="1" fill="#c0c0c0"/>
</svg>
SVG
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/hicolor/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" icons/velkor.svg -o "icons/hicolor/${size}x${size}/velkor.png"
done
