#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No two files need each other: a file's header and source are one node, and
# the includes between nodes form no circle. A vector file (fft_avx2.cpp) and
# its scalar twin (fft.cpp) are one node too: they are one part in two
# instruction sets. Usage: include_circles_test.sh SOURCE_DIR
set -uo pipefail

# The "from to" pairs of one tree: `root` holds the folders the includes name.
include_pairs() {
  local root=$1 file node included target
  (cd "$root" && find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort) | while read -r file; do
    node=$(node_of "$root" "${file%.*}")
    while read -r included; do
      [ -f "$root/$included" ] || continue  # a header of another tree or of the system
      target=$(node_of "$root" "${included%.*}")
      [ "$target" = "$node" ] || echo "$node $target"
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$root/$file")
  done
}

# A vector twin is named for its scalar file and the instruction set.
node_of() {
  local root=$1 stem=$2 scalar
  scalar=$(sed -E 's/_(avx2|avx512|sse[0-9]*|neon)$//' <<<"$stem")
  if [ "$scalar" != "$stem" ] && { [ -f "$root/$scalar.h" ] || [ -f "$root/$scalar.cpp" ]; }; then
    echo "$scalar"
  else
    echo "$stem"
  fi
}

# The nodes on circles, one "a b ..." line per circle found.
circles() {
  include_pairs "$1" | tsort 2>&1 >/dev/null |
    awk '/input contains a loop/ { if (loop != "") print loop; loop = ""; next }
         /^tsort: / { sub(/^tsort: /, ""); loop = loop (loop == "" ? "" : " ") $0 }
         END { if (loop != "") print loop }'
}

# The check itself must see a circle: two folders that include each other,
# beside a scalar file and its vector twin that do.
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture/low" "$fixture/high"
printf '#include "high/frame.h"\n' >"$fixture/low/commands.cpp"
: >"$fixture/low/commands.h"
printf '#include "low/commands.h"\n' >"$fixture/high/frame.cpp"
: >"$fixture/high/frame.h"
printf '#include "low/fft.h"\n' >"$fixture/low/fft_avx2.cpp"
: >"$fixture/low/fft_avx2.h"
printf '#include "low/fft_avx2.h"\n' >"$fixture/low/fft.cpp"
: >"$fixture/low/fft.h"
found=$(circles "$fixture" | tr ' ' '\n' | sort | tr '\n' ' ')
if [ "$found" != "high/frame low/commands " ]; then
  echo "the check found [$found] in its fixture, not the circle high/frame low/commands"
  exit 2
fi

status=0
for tree in src tools; do
  while read -r loop; do
    [ -n "$loop" ] || continue
    echo "$tree: these files include each other in a circle: $loop"
    status=1
  done < <(circles "$1/$tree")
done
[ "$status" = 0 ] && echo "no include circles"
exit $status
