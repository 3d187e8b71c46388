#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file includes only its own layer and the layers below it, and the
# engine no Qt at all. Usage: layer_includes_test.sh SOURCE_DIR
set -uo pipefail
cd "$1/src" || exit 2

# The layer of a file, by folder (and, in settings/, by file: the settings
# themselves are engine, their dialogs are not).
layer_of() {
  case $1 in
    resources/*) echo 0 ;;
    platform/qt_sound.* | platform/sound_factory.*) echo 3 ;;
    platform/*) echo 0 ;;
    analysis/*) echo 1 ;;
    settings/analyzer_settings.* | settings/settings_file.* | settings/settings_store.* | settings/display_options.*) echo 2 ;;
    acquisition/* | pipeline/* | document/* | wavefile/*) echo 2 ;;
    views/*) echo 4 ;;
    settings/* | printing/*) echo 5 ;;  # the dialogs edit view options; printing prints views
    shell/*) echo 6 ;;
    *) echo 9 ;;
  esac
}

status=0
for file in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort); do
  mine=$(layer_of "$file")
  while read -r included; do
    theirs=$(layer_of "$included")
    # Dialogs and printing sit side by side: neither includes the other.
    if [ "$theirs" -gt "$mine" ] || { [ "$mine" = 5 ] && [ "$theirs" = 5 ] && [ "${file%%/*}" != "${included%%/*}" ]; }; then
      echo "$file (layer $mine) includes $included (layer $theirs)"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  if [ "$mine" -le 2 ] && grep -qE '^#include <Q' "$file"; then
    echo "$file is engine and includes Qt"
    status=1
  fi
done
[ "$status" = 0 ] && echo "every include points down the layers"
exit $status
