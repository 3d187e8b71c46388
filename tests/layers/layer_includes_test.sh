#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every folder under src/ is one library: its files include their own folder
# and folders of lower layers only, never a folder beside them, and the engine
# no Qt at all. Usage: layer_includes_test.sh SOURCE_DIR
set -uo pipefail
cd "$1/src" || exit 2

# Folder, layer, and whether it is engine (standard C++ only).
declare -A layer engine
while read -r folder rank is_engine; do
  layer[$folder]=$rank
  engine[$folder]=$is_engine
done <<'TABLE'
resources   0 yes
platform    0 yes
analysis    1 yes
settings    2 yes
wavefile    2 yes
document    3 yes
pipeline    3 yes
acquisition 4 yes
sound       4 no
views       5 no
dialogs     6 no
printing    6 no
shell       7 no
TABLE

status=0
for folder in */; do
  folder=${folder%/}
  if [ -z "${layer[$folder]:-}" ]; then
    echo "src/$folder has no layer in this table"
    status=1
  fi
done

for file in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort); do
  mine=${file%%/*}
  while read -r included; do
    theirs=${included%%/*}
    [ "$theirs" = "$mine" ] && continue
    if [ -z "${layer[$theirs]:-}" ] || [ "${layer[$theirs]}" -ge "${layer[$mine]}" ]; then
      echo "$file (layer ${layer[$mine]}) includes $included (layer ${layer[$theirs]:-?})"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  if [ "${engine[$mine]}" = yes ] && grep -qE '^#include <Q' "$file"; then
    echo "$file is engine and includes Qt"
    status=1
  fi
done
[ "$status" = 0 ] && echo "every include points down the layers"
exit $status
