#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows read the analyzer through its read model: only the files in
# this table include the facade itself (acquisition/analyzer.h). A table entry
# ending in / stands for a whole folder. Usage: facade_includes_test.sh SOURCE_DIR
set -uo pipefail
cd "$1/src" || exit 2

# Who may include the facade, and why.
allowed=()
while read -r path _; do
  allowed+=("$path")
done <<'TABLE'
acquisition/                 the facade's own folder
shell/main_frame.h           the frame owns the analyzer
shell/analyzer_app.cpp       and the application starts it
shell/measuring_offer.cpp    the first-start offer runs a frame command
TABLE

may_include() {
  local file=$1 entry
  for entry in "${allowed[@]}"; do
    case $entry in
      */) [[ $file == "$entry"* ]] && return 0 ;;
      *) [[ $file == "$entry" ]] && return 0 ;;
    esac
  done
  return 1
}

status=0
for file in $(grep -rl --include='*.cpp' --include='*.h' '^#include "acquisition/analyzer.h"' . | sed 's|^\./||' | sort); do
  if ! may_include "$file"; then
    echo "$file includes acquisition/analyzer.h: read through acquisition/read_model.h instead"
    status=1
  fi
done
[ "$status" = 0 ] && echo "only the owners of the analyzer include its facade"
exit $status
