#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under Xvfb while its sound server dies: start a Real Time
# run on the private server of scripts/pulse.sh (which must be running, its
# variables exported), kill the server, and check that velkor is still there
# and answers; start the server again, run once more, and exit normally.
#   scripts/server_loss_smoke.sh BUILD_DIR [SHOTS_DIR]
# SHOTS_DIR, when given, keeps screenshots of the run, the loss, after the
# message, and of a run after the server came back.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shots=${2:-}
program="$build/src/shell/velkor"
[ -x "$program" ] || { echo "server_loss_smoke: $program not built"; exit 1; }
[ -n "${VELKOR_PULSE_DIR:-}" ] || { echo "server_loss_smoke: no server of scripts/pulse.sh"; exit 1; }

work=$(mktemp -d)
tone_pid=
cleanup() {
  [ -n "$tone_pid" ] && kill "$tone_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Real Time on the first input: the sink's remapped monitor, where a tone plays.
printf '[Mode]\nOpMode=1\n[Device]\nDeviceID=0\nSampleSize=16\n' >"$work/velkor.ini"
sox -q -n -t raw -r 11025 -e signed -b 16 -c 1 - synth 30 sine 1000 vol 0.5 |
  pacat --raw --rate=11025 --format=s16le --channels=1 --device="$VELKOR_PULSE_SINK" 2>/dev/null &
tone_pid=$!

cat >"$work/drive.sh" <<'EOF'
set -u
work=$1 program=$2 root=$3 shots=$4
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png"; true; }
"$program" >"$work/out.txt" 2>&1 &
pid=$!
for _ in $(seq 100); do
  win=$(xdotool search --name '^Velkor' 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window"; kill "$pid"; exit 1; }
sleep 1
xdotool windowfocus "$win" 2>/dev/null
xdotool key --window "$win" alt+r   # Run
sleep 2
shot running
bash "$root/scripts/pulse.sh" kill
sleep 2
shot lost
kill -0 "$pid" 2>/dev/null || { echo "velkor died with its sound server"; wait "$pid"; echo "status $?"; exit 1; }
xdotool key Return                  # the message
sleep 1
shot after
kill -0 "$pid" 2>/dev/null || { echo "velkor ended after the message"; wait "$pid"; echo "status $?"; exit 1; }
# The server comes back on the same socket: the next Run works again.
bash "$root/scripts/pulse.sh" revive
( sox -q -n -t raw -r 11025 -e signed -b 16 -c 1 - synth 10 sine 1000 vol 0.5 |
  pacat --raw --rate=11025 --format=s16le --channels=1 --device="$VELKOR_PULSE_SINK" 2>/dev/null ) &
xdotool windowfocus "$win" 2>/dev/null
xdotool key --window "$win" alt+r
sleep 2
shot back
xdotool key --window "$win" alt+s   # Stop
sleep 0.3
# File, Exit. On a loaded machine a key can go astray between the menu and its
# item, so close whatever opened and try again.
for _ in 1 2 3; do
  xdotool windowfocus "$win" 2>/dev/null
  xdotool key --window "$win" alt+f; sleep 0.5; xdotool key x
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null || break
  xdotool key Escape; sleep 0.2; xdotool key Escape; sleep 0.3
done
kill -0 "$pid" 2>/dev/null && { echo "velkor did not exit"; kill -TERM "$pid"; }
wait "$pid"
echo "status $?"
EOF

export VELKOR_INI="$work/velkor.ini"
unset QT_QPA_PLATFORM VELKOR_SOUND VELKOR_EXIT_AFTER_MS
timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/drive.sh" "$work" "$program" "$PWD" "$shots" \
  >"$work/drive.txt" 2>&1 || true
pactl info >/dev/null 2>&1 || bash scripts/pulse.sh revive

result=$(tail -1 "$work/drive.txt")
if [ "$result" != "status 0" ]; then
  echo "server_loss_smoke: $result"
  cat "$work/drive.txt" "$work/out.txt"
  exit 1
fi
if grep -qiE "segmentation|sanitizer|abort" "$work/out.txt"; then
  echo "server_loss_smoke: velkor reported a fault"
  cat "$work/out.txt"
  exit 1
fi
echo "server_loss_smoke: velkor survived its sound server's death in a Real Time run and exited normally"
