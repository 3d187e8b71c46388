#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes what `cmake --install build --prefix PREFIX` put in place, and the
# folders that are left empty by it: scripts/uninstall.sh PREFIX
set -euo pipefail
list="$(dirname "$0")/../packaging/installed_files.txt"
prefix=${1:?usage: scripts/uninstall.sh PREFIX}
prefix=${prefix%/}
while read -r path; do
  [ -n "$path" ] || continue
  if [ -e "$prefix/$path" ] || [ -L "$prefix/$path" ]; then
    rm -f -- "$prefix/$path"
    echo "removed $prefix/$path"
  fi
  # Empty folders up to the prefix, as the install may have made them.
  dir=$(dirname "$path")
  while [ "$dir" != . ] && rmdir -- "$prefix/$dir" 2>/dev/null; do dir=$(dirname "$dir"); done
done <"$list"
