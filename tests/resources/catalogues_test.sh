#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every text the window's sources mark for translation has a finished
# translation in every language: lupdate runs afresh over the sources into
# copies of the .ts files, and none may be left unfinished. A text added
# without its translation fails here.
#   catalogues_test.sh SOURCE_DIR LUPDATE
set -euo pipefail
src=$1 lupdate=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

sources=("$src"/src/resources/*.cpp "$src"/src/shell/*.cpp "$src"/src/settings/*.cpp "$src"/src/dialogs/*.cpp
         "$src"/src/printing/*.cpp
         "$src"/src/views/*.cpp)
for ts in "$src"/translations/velkor_*.ts; do
  copy=$work/$(basename "$ts")
  cp "$ts" "$copy"
  "$lupdate" -silent -locations none -no-obsolete "${sources[@]}" -ts "$copy" >/dev/null 2>&1
  if grep -q 'type="unfinished"' "$copy"; then
    echo "FAIL: $(basename "$ts") lacks translations of:"
    grep -B2 'type="unfinished"' "$copy" | sed -n 's/.*<source>\(.*\)<\/source>.*/  \1/p'
    status=1
  fi
done

[ "$status" -eq 0 ] && echo "every marked text translated in $(ls "$src"/translations/velkor_*.ts | wc -l) .ts files"
exit $status
