#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the twelve 40x32 toolbar button images (released and pressed) with
# ImageMagick. Run once when a design changes; the PNGs are committed.
set -e
cd "$(dirname "$0")"
mvg=$(mktemp)
trap 'rm -f "$mvg"' EXIT

# bevel <light> <dark>: the grey face with a two-pixel raised or sunken edge.
bevel() {
  cat <<MVG
fill #c0c0c0 stroke black rectangle 0,0 39,31
stroke $1 line 1,1 38,1 line 1,1 1,30 line 2,2 37,2 line 2,2 2,29
stroke $2 line 1,30 38,30 line 38,1 38,30 line 2,29 37,29 line 37,2 37,29
MVG
}

# symbol <name>: drawn around the centre (20,16).
symbol() {
  case "$1" in
    Run)  echo "fill #008000 stroke black polygon 14,8 28,16 14,24" ;;
    Stop) echo "fill #800000 stroke black rectangle 13,9 26,22" ;;
    Rec)  echo "fill #ff0000 stroke black circle 20,16 20,9" ;;
    Play) echo "fill #000080 stroke black polygon 15,8 28,16 15,24 stroke #000080 line 11,8 11,24" ;;
    Rwd)  echo "fill black stroke black rectangle 11,9 12,23 polygon 20,9 13,16 20,23 polygon 28,9 21,16 28,23" ;;
    Fwd)  echo "fill black stroke black polygon 12,9 19,16 12,23 polygon 20,9 27,16 20,23 rectangle 28,9 29,23" ;;
  esac
}

for name in Run Stop Rec Play Rwd Fwd; do
  { bevel white '#808080'; symbol "$name"; } > "$mvg"
  convert -size 40x32 xc:'#c0c0c0' -draw "$(cat "$mvg")" -colors 16 "PNG8:${name}Up.png"
  # Pressed: sunken edge, the symbol one pixel down and right.
  { bevel '#808080' white; echo "translate 1,1"; symbol "$name"; } > "$mvg"
  convert -size 40x32 xc:'#c0c0c0' -draw "$(cat "$mvg")" -colors 16 "PNG8:${name}Down.png"
done
