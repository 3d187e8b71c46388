#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# velkor checks its arguments before it opens a display: a usage error is exit 2
# with the reason, and no display at all is a plain message (exit 1), never
# the toolkit's abort.
#   command_line_test.sh PROGRAM
set -uo pipefail
program=$1
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELKOR_INI=$work/velkor.ini VELKOR_SOUND=sim XDG_STATE_HOME=$work/state

# display | arguments | exit | words on stderr
cases=(
  "none|a.wav b.wav|2|only one wave file"
  "none|--bogus|2|unknown option '--bogus'"
  "none|--lang|2|needs a language code"
  "none|-style Fusion a.wav b.wav|2|only one wave file"
  "none|a.wav|1|no display"
  "offscreen|a.wav b.wav|2|only one wave file"
)
for row in "${cases[@]}"; do
  IFS='|' read -r display args want words <<<"$row"
  # shellcheck disable=SC2086
  if [ "$display" = none ]; then
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" $args 2>&1 >/dev/null)
  else
    err=$(env QT_QPA_PLATFORM="$display" timeout 20 "$program" $args 2>&1 >/dev/null)
  fi
  got=$?
  if [ "$got" != "$want" ] || [[ $err != *"$words"* ]]; then
    echo "FAIL: velkor $args (display: $display): exit $got, wanted $want with \"$words\"; said: $err"
    status=1
  fi
done
[ "$status" = 0 ] && echo "command line: ${#cases[@]} cases checked before the display opens"
exit $status
