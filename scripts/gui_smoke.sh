#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real program once under Xvfb and once under a headless Wayland
# compositor: start it with a sox-made wave file, let it send itself Exit, and
# check that it ended normally, wrote its settings file, reached the display
# server's screen and drew the same window on both.
# Usage: scripts/gui_smoke.sh BUILD_DIR|PROGRAM [SHOTS_DIR]
# (PROGRAM: an installed velkor, such as /usr/bin/velkor; SHOTS_DIR, when
# given, keeps the window's pictures and the display servers' screenshots)
set -euo pipefail
build=${1:-build}
shots=${2:-}
program="$build/src/shell/velkor"
[ -f "$build" ] && program=$build
[ -x "$program" ] || { echo "gui_smoke: $program not built"; exit 1; }

work=$(mktemp -d)
compositor=""
cleanup() {
  if [ -n "$compositor" ]; then
    kill "$compositor" 2>/dev/null || true
    wait "$compositor" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
sox -q -n -r 22050 -b 8 -c 1 "$work/tone.wav" synth 1 sine 1000

export VELKOR_SOUND=sim
export VELKOR_EXIT_AFTER_MS=3000
# Screenshots every half second while the program runs, for at most this
# many: a slow start on a busy machine still gets some of the window.
max_shots=100
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR WAYLAND_DISPLAY

# Checks what one run left in its settings file ($1: the display server's name).
check_settings() {
  for key in OpMode SamplingRate VelkorPlot MainW; do
    grep -q "^$key=" "$VELKOR_INI" || { echo "gui_smoke ($1): $key missing from the settings file"; cat "$VELKOR_INI" 2>/dev/null; exit 1; }
  done
  # The file was loaded: its rate was in force at exit.
  grep -q "^SamplingRate=22050$" "$VELKOR_INI" || { echo "gui_smoke ($1): unexpected SamplingRate"; cat "$VELKOR_INI"; exit 1; }
}

# Fails unless the program exited 0 ($1: name, $2: status, $3: its output).
check_status() {
  if [ "$2" -ne 0 ]; then
    echo "gui_smoke ($1): velkor ended with status $2"
    cat "$3"
    exit 1
  fi
}

# True when $1 differs from $2 in at most one pixel in a thousand (a caret or
# a focus frame may differ); both the same size.
alike() {
  local differing total
  [ "$(identify -format '%wx%h' "$1")" = "$(identify -format '%wx%h' "$2")" ] || return 1
  differing=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  total=$(identify -format '%[fx:w*h]' "$1")
  awk -v d="$differing" -v t="$total" 'BEGIN { exit !(d + 0 == d && d <= t / 1000) }'
}

# True when the screenshot $1 shows the window's own picture $2 somewhere in
# the box that differs from the plain background of colour $3 (the window
# with whatever frame the display server or toolkit puts around it).
screen_shows_window() {
  local screen=$1 window=$2 background=$3 box found ww wh
  # A border of the background first, so that the trim starts from it even
  # where the window covers a corner of the screen.
  box=$(convert "$screen" -bordercolor "$background" -border 1 -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 1
  local bw bh bx by
  read -r bw bh bx by <<<"$box"
  bx=$((bx - 1)) by=$((by - 1))
  ww=$(identify -format '%w' "$window")
  wh=$(identify -format '%h' "$window")
  # A window edge in the background's colour is outside the box: widen it a little.
  bx=$((bx > 4 ? bx - 4 : 0)) by=$((by > 4 ? by - 4 : 0)) bw=$((bw + 8)) bh=$((bh + 8))
  [ "$bw" -ge "$ww" ] && [ "$bh" -ge "$wh" ] || return 1
  convert "$screen" -crop "${bw}x${bh}+${bx}+${by}" +repage "$work/box.png"
  found=$(compare -metric AE -subimage-search "$work/box.png" "$window" null: 2>&1 | head -n 1) || true
  awk -v d="${found%% *}" -v t="$((ww * wh))" 'BEGIN { exit !(d + 0 == d && d <= t / 1000) }'
}

# The newest screenshot in $1/*/ that shows the picture $2 on the background
# colour $3 (nothing when none does).
showing_shot() {
  local i shot
  for i in $(seq "$max_shots" -1 1); do
    shot=$(ls "$1/$i"/*.png 2>/dev/null | head -n 1 || true)
    if [ -n "$shot" ] && screen_shows_window "$shot" "$2" "$3"; then
      echo "$shot"
      return
    fi
  done
}

# ---- X11 ----
# The screen is taken every half second while the program runs; the server's
# root window has a plain black background with no window manager.
mkdir -p "$work/x11/shots"
export VELKOR_INI="$work/x11/velkor.ini"
export VELKOR_SCREENSHOT="$work/x11/window.png"
status=0
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  "$1" "$2" & pid=$!; i=0
  while kill -0 $pid 2>/dev/null && [ $i -lt "$4" ]; do
    sleep 0.5; i=$((i + 1)); mkdir -p "$3/$i"; import -window root "$3/$i/screen.png" 2>/dev/null
  done
  wait $pid' sh "$program" "$work/tone.wav" "$work/x11/shots" "$max_shots" >"$work/x11/out.txt" 2>&1 || status=$?
check_status X11 "$status" "$work/x11/out.txt"
check_settings X11
[ -s "$VELKOR_SCREENSHOT" ] || { echo "gui_smoke (X11): the window's picture was not written"; exit 1; }
x11_screen=$(showing_shot "$work/x11/shots" "$VELKOR_SCREENSHOT" black)
[ -n "$x11_screen" ] || { echo "gui_smoke (X11): no screenshot of the X server shows the window"; exit 1; }
echo "gui_smoke: velkor started with a wave file under X11, was on the screen, exited and saved its settings"

# ---- Wayland ----
if ! command -v weston >/dev/null; then
  echo "gui_smoke: skipped the Wayland run: weston is not installed (scripts/deps.sh installs it)"
  exit 0
fi
# A private runtime folder, as a login session has: the compositor's socket
# goes there, and Wayland refuses a folder that others may read.
runtime="$work/runtime"
mkdir -m 0700 "$runtime"
socket="velkor-smoke-$$"
# Headless, drawn by the CPU renderer so that screenshots have pixels; the
# debug extension lets weston-screenshooter take them. As root no seat or
# logind is needed. A plain desktop without panel or animations, so that the
# window is what differs from the background.
cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
background-color=0xff207080
panel-position=none
startup-animation=none
animation=none
close-animation=none
focus-animation=none
EOF
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 \
  --socket="$socket" --config="$work/weston.ini" --debug >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "gui_smoke: skipped the Wayland run: weston could not start a headless compositor here:"
  tail -n 5 "$work/weston.log"
  exit 0
fi

mkdir -p "$work/wayland/shots"
export VELKOR_INI="$work/wayland/velkor.ini"
export VELKOR_SCREENSHOT="$work/wayland/window.png"
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket"
status=0
QT_QPA_PLATFORM=wayland timeout 60 "$program" "$work/tone.wav" >"$work/wayland/out.txt" 2>&1 &
client=$!
i=0
while kill -0 "$client" 2>/dev/null && [ $i -lt "$max_shots" ]; do
  sleep 0.5
  i=$((i + 1))
  mkdir -p "$work/wayland/shots/$i"
  (cd "$work/wayland/shots/$i" && weston-screenshooter >/dev/null 2>&1) || true
done
wait "$client" || status=$?
check_status Wayland "$status" "$work/wayland/out.txt"
check_settings Wayland
[ -s "$VELKOR_SCREENSHOT" ] || { echo "gui_smoke (Wayland): the window's picture was not written"; exit 1; }
wayland_screen=$(showing_shot "$work/wayland/shots" "$VELKOR_SCREENSHOT" "#207080")
[ -n "$wayland_screen" ] || { echo "gui_smoke (Wayland): no screenshot of the compositor shows the window"; tail -n 5 "$work/weston.log"; exit 1; }
# The window draws itself: both servers must have got the same picture.
alike "$work/x11/window.png" "$work/wayland/window.png" || {
  echo "gui_smoke: the window under Wayland ($(identify -format '%wx%h' "$work/wayland/window.png")) is not the one under X11 ($(identify -format '%wx%h' "$work/x11/window.png"))"
  exit 1
}

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work/x11/window.png" "$shots/x11-window.png"
  cp "$x11_screen" "$shots/x11-screen.png"
  cp "$work/wayland/window.png" "$shots/wayland-window.png"
  cp "$wayland_screen" "$shots/wayland-screen.png"
fi
echo "gui_smoke: velkor started with a wave file under Wayland, was on the screen, exited, saved its settings and drew the window as under X11"
