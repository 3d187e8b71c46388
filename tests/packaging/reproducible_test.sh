#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of one commit give the same package bytes: the packages of
# scripts/package.sh in PACKAGE_BUILD_DIR are kept, the build is made again from
# nothing in the same folder, and each new .deb must equal the kept one.
#   reproducible_test.sh PACKAGE_BUILD_DIR
# Where they differ, diffoscope (if installed) or the member lists show how.
set -euo pipefail
dir=$1
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
status=0
first=$(mktemp -d)
trap 'rm -rf "$first"' EXIT
[ -n "$(ls "$dir"/package/*.deb 2>/dev/null)" ] || bash "$scripts/package.sh" "$dir" >/dev/null
cp "$dir"/package/*.deb "$first/"
rm -rf "$dir"
bash "$scripts/package.sh" "$dir" >/dev/null
for kept in "$first"/*.deb; do
  again=$dir/package/$(basename "$kept")
  if [ ! -f "$again" ]; then
    echo "FAIL: the second build made no $(basename "$kept")"
    status=1
  elif ! cmp -s "$kept" "$again"; then
    echo "FAIL: two builds of $(basename "$kept") differ:"
    if command -v diffoscope >/dev/null; then diffoscope "$kept" "$again" | head -n 40 || true
    else diff <(dpkg-deb -c "$kept") <(dpkg-deb -c "$again") | head -n 20 || true; fi
    status=1
  fi
done
[ $status = 0 ] && echo "two builds from nothing gave the same bytes:" $(cd "$first" && ls)
exit $status
