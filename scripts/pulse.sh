#!/usr/bin/env bash
# A private PulseAudio server for the sound tests: a null sink, and a mono
# source remapped from its monitor (Qt lists no monitor sources), so what is
# played into the sink can be captured again. Needs no sound hardware, no
# display, and works as root.
#   eval "$(scripts/pulse.sh start)"   starts it and prints the variables to use
#   scripts/pulse.sh stop              stops the server started that way
set -euo pipefail

# Start failures also print `false`, so that a caller's `eval "$(pulse.sh start)"`
# under `set -e` stops instead of running the sound tests without a server.
fail() {
  echo "pulse.sh: $*" >&2
  echo "false"
  exit 1
}

start() {
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/velkor-pulse.XXXXXX")
  mkdir -p "$dir/runtime" "$dir/config" "$dir/state"
  chmod 700 "$dir/runtime"
  local socket="$dir/runtime/native"
  (
    export XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" HOME="$dir"
    export PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state"
    unset PULSE_SERVER
    pulseaudio -D -n --exit-idle-time=-1 --use-pid-file=yes --daemonize=yes \
      --log-target="file:$dir/pulse.log" \
      -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
      -L "module-null-sink sink_name=velkor_sink sink_properties=device.description=Velkor-Null-Sink" \
      -L "module-remap-source source_name=velkor_source master=velkor_sink.monitor source_properties=device.description=Velkor-Null-Input" >/dev/null 2>&1
  ) || fail "pulseaudio did not start; see $dir/pulse.log"

  local tries=0
  until PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
      fail "the server did not answer; see $dir/pulse.log"
    fi
    sleep 0.1
  done
  PULSE_SERVER="unix:$socket" pactl set-default-sink velkor_sink || fail "no null sink"
  PULSE_SERVER="unix:$socket" pactl set-default-source velkor_source || fail "no input on the sink's monitor"
  cat "$dir/runtime/pid" > "$dir/pid" || fail "no pid file"

  echo "export VELKOR_PULSE_DIR='$dir'"
  echo "export XDG_RUNTIME_DIR='$dir/runtime'"
  echo "export PULSE_SERVER='unix:$socket'"
  echo "export VELKOR_PULSE_SINK='velkor_sink'"
}

stop() {
  local dir=${VELKOR_PULSE_DIR:-}
  if [ -z "$dir" ] || [ ! -f "$dir/pid" ]; then
    echo "pulse.sh: no server of ours to stop" >&2
    return 0
  fi
  local pid
  pid=$(cat "$dir/pid")
  if kill "$pid" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
