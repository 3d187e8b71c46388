#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private sound server for the sound tests, speaking the PulseAudio protocol:
# PulseAudio itself, or PipeWire with its PulseAudio service (WirePlumber on a
# private session bus). Either way a null sink, and a mono source remapped
# from its monitor, so what is played into the sink can be captured again.
# Needs no sound hardware, no display, and works as root.
#   eval "$(scripts/pulse.sh start [pulseaudio|pipewire])"
#                              starts one and prints the variables to use
#   scripts/pulse.sh stop      stops the server started that way
#   scripts/pulse.sh kill      kills it at once, as a crash would (the folder stays)
#   scripts/pulse.sh revive    starts it again on the same socket after a kill
#   scripts/pulse.sh stall     stops its daemons as a hung server would (resume: go on)
set -euo pipefail

# Start failures also print `false`, so that a caller's `eval "$(pulse.sh start)"`
# under `set -e` stops instead of running the sound tests without a server.
fail() {
  echo "pulse.sh: $*" >&2
  echo "false"
  exit 1
}

# The server's environment: everything private to the folder.
enter() {
  local dir=$1
  export XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" HOME="$dir"
  export PULSE_RUNTIME_PATH="$dir/runtime/pulse" PULSE_STATE_PATH="$dir/state"
  unset PULSE_SERVER
}

# Starts the daemons of `kind` in `dir`; their pids go to $dir/pids.
launch() {
  local dir=$1 kind=$2 socket=$1/runtime/pulse/native
  : >"$dir/pids"
  case "$kind" in
    pulseaudio)
      ( enter "$dir"
        pulseaudio -D -n --exit-idle-time=-1 --use-pid-file=yes --daemonize=yes \
          --log-target="file:$dir/server.log" \
          -L "module-native-protocol-unix socket=$socket auth-anonymous=1" >/dev/null 2>&1
      ) || fail "pulseaudio did not start; see $dir/server.log"
      wait_for_socket "$dir"
      cat "$dir/runtime/pulse/pid" >>"$dir/pids" || fail "no pid file"
      ;;
    pipewire)
      ( enter "$dir"
        # WirePlumber finds its peers on a session bus; a private one keeps the host's out.
        dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$dir/bus" 4>>"$dir/pids" \
          || exit 1
        export DBUS_SESSION_BUS_ADDRESS
        DBUS_SESSION_BUS_ADDRESS=$(cat "$dir/bus")
        for daemon in pipewire wireplumber pipewire-pulse; do
          setsid "$daemon" >>"$dir/server.log" 2>&1 </dev/null &
          echo $! >>"$dir/pids"
          [ "$daemon" = pipewire ] && for _ in $(seq 50); do [ -S "$dir/runtime/pipewire-0" ] && break; sleep 0.1; done
        done
        true
      ) || fail "pipewire did not start; see $dir/server.log"
      wait_for_socket "$dir"
      ;;
    *) fail "unknown server kind '$kind' (pulseaudio or pipewire)" ;;
  esac
  echo "$kind" >"$dir/kind"
  local pa=(env PULSE_SERVER="unix:$socket" pactl)
  "${pa[@]}" load-module module-null-sink sink_name=velkor_sink \
    sink_properties=device.description=Velkor-Null-Sink >/dev/null || fail "no null sink"
  "${pa[@]}" load-module module-remap-source source_name=velkor_source master=velkor_sink.monitor channels=1 \
    source_properties=device.description=Velkor-Null-Input >/dev/null || fail "no input on the sink's monitor"
  local tries=0
  until "${pa[@]}" list short sources 2>/dev/null | grep -q velkor_source; do
    tries=$((tries + 1)); [ $tries -gt 50 ] && fail "the remapped source did not appear"; sleep 0.1
  done
  "${pa[@]}" set-default-sink velkor_sink || fail "cannot choose the null sink"
  "${pa[@]}" set-default-source velkor_source || fail "cannot choose the remapped source"
}

wait_for_socket() {
  local dir=$1 tries=0
  until PULSE_SERVER="unix:$dir/runtime/pulse/native" pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "the server did not answer; see $dir/server.log"
    sleep 0.1
  done
}

start() {
  local kind=${1:-pulseaudio} dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/velkor-pulse.XXXXXX")
  mkdir -p "$dir/runtime/pulse" "$dir/config" "$dir/state"
  chmod 700 "$dir/runtime" "$dir/runtime/pulse"
  launch "$dir" "$kind"
  echo "export VELKOR_PULSE_DIR='$dir'"
  echo "export VELKOR_PULSE_KIND='$kind'"
  echo "export XDG_RUNTIME_DIR='$dir/runtime'"
  echo "export PULSE_SERVER='unix:$dir/runtime/pulse/native'"
  echo "export VELKOR_PULSE_SINK='velkor_sink'"
}

# Sends `signal` to every daemon of ours and waits until they are gone.
end_daemons() {
  local dir=$1 signal=$2 pid
  [ -f "$dir/pids" ] || return 0
  while read -r pid; do
    [ -n "$pid" ] && kill "-$signal" "$pid" 2>/dev/null || true
  done <"$dir/pids"
  while read -r pid; do
    [ -z "$pid" ] && continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done <"$dir/pids"
  rm -f "$dir/pids"
}

our_dir() {
  local dir=${VELKOR_PULSE_DIR:-}
  if [ -z "$dir" ] || [ ! -d "$dir" ]; then
    echo "pulse.sh: no server of ours" >&2
    return 1
  fi
  echo "$dir"
}

case "${1:-}" in
  start) start "${2:-pulseaudio}" ;;
  stop) dir=$(our_dir) || exit 0; end_daemons "$dir" TERM; rm -rf "$dir" ;;
  kill) dir=$(our_dir) || exit 1; end_daemons "$dir" KILL ;;
  # A server that hangs: its daemons stopped, sockets open, until `resume`.
  stall | resume)
    dir=$(our_dir) || exit 1
    signal=STOP; [ "$1" = resume ] && signal=CONT
    while read -r pid; do [ -n "$pid" ] && kill "-$signal" "$pid" 2>/dev/null; done <"$dir/pids"
    ;;
  revive)
    dir=$(our_dir) || exit 1
    end_daemons "$dir" KILL
    rm -f "$dir/runtime/pulse/native" "$dir/runtime/pulse/pid" "$dir/runtime/pipewire-0" "$dir/runtime/pipewire-0.lock"
    launch "$dir" "$(cat "$dir/kind")" >/dev/null
    ;;
  *) echo "usage: $0 start [pulseaudio|pipewire] | stop | kill | revive | stall | resume" >&2; exit 2 ;;
esac
