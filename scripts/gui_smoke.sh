#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real program once under Xvfb: start it with a sox-made wave file,
# let it send itself Exit, and check that it ended normally and wrote its
# settings file. Usage: scripts/gui_smoke.sh BUILD_DIR|PROGRAM
# (PROGRAM: an installed velkor, such as /usr/bin/velkor)
set -euo pipefail
build=${1:-build}
program="$build/src/shell/velkor"
[ -f "$build" ] && program=$build
[ -x "$program" ] || { echo "gui_smoke: $program not built"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -q -n -r 22050 -b 8 -c 1 "$work/tone.wav" synth 1 sine 1000

export VELKOR_INI="$work/velkor.ini"
export VELKOR_SOUND=sim
export VELKOR_EXIT_AFTER_MS=1500
unset QT_QPA_PLATFORM
status=0
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$work/tone.wav" >"$work/out.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "gui_smoke: velkor ended with status $status"
  cat "$work/out.txt"
  exit 1
fi
for key in OpMode SamplingRate VelkorPlot MainW; do
  grep -q "^$key=" "$VELKOR_INI" || { echo "gui_smoke: $key missing from the settings file"; cat "$VELKOR_INI" 2>/dev/null; exit 1; }
done
# The file was loaded: its rate was in force at exit.
grep -q "^SamplingRate=22050$" "$VELKOR_INI" || { echo "gui_smoke: unexpected SamplingRate"; cat "$VELKOR_INI"; exit 1; }
echo "gui_smoke: velkor started with a wave file, exited and saved its settings"
