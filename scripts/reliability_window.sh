#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window on a display (run it under xvfb-run), ended by a signal
# while the Recorder records and while a Post Process run goes through a file:
# SIGTERM, SIGINT, SIGHUP and SIGKILL, one run each. Each case checks the exit
# status, the settings file (as Exit writes it; the old one after SIGKILL),
# and for a recording the journal: a wave file as long as what was recorded
# (after SIGKILL, at most about a second short), offered at the next start.
# Prints one "ok:" or "FAIL:" line a case.
#   scripts/reliability_window.sh VELKOR WORK_DIR
set -uo pipefail
velkor=$1
work=$2
mkdir -p "$work"
fail() { echo "FAIL: $*"; }
pass() { echo "ok: $*"; }
now() { date +%s.%N; }

# Waits for a process at most $2 seconds, then kills it; its status in $status
# (or "hang").
wait_bounded() {  # pid seconds
  local pid=$1 tenths=$(($2 * 10))
  while [ "$tenths" -gt 0 ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; tenths=$((tenths - 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=hang
  else
    wait "$pid" 2>/dev/null
    status=$?
  fi
}

# The window's id once it is shown, in $win.
find_window() {  # pid
  win=
  for _ in $(seq 150); do
    win=$(xdotool search --all --pid "$1" --name '^Velkor' 2>/dev/null | head -1)
    [ -n "$win" ] && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Alt+R in the window; on a loaded machine a key can go astray, so again
# until the sign of a run ($1, a command) shows or 3 tries are used.
press_run() {  # check-command
  for _ in 1 2 3; do
    xdotool windowfocus "$win" 2>/dev/null
    xdotool key --window "$win" alt+r
    for _ in $(seq 30); do eval "$1" && return 0; sleep 0.1; done
  done
  return 1
}

# What File > Exit writes from the same settings and the same file.
reference_settings() {  # seed out [file]
  printf '%s' "$1" >"$2"
  env VELKOR_INI="$2" XDG_STATE_HOME="$work/state-reference" QT_QPA_PLATFORM=offscreen VELKOR_SOUND=sim \
    VELKOR_EXIT_AFTER_MS=2500 timeout -k 5 60 "$velkor" ${3:+"$3"} >/dev/null 2>&1
}

# A settings file without its [RecentFiles] section (nor blank lines): the program records a
# file it has read there at once (through the safe writer), while it runs.
without_recent_files() {  # ini
  awk '/^\[/ { skip = ($0 == "[RecentFiles]") } !skip && NF' "$1"
}

check_settings() {  # case signal ini reference seed-copy
  if [ "$2" = KILL ]; then
    if cmp -s "$3" "$5"; then
      pass "$1 SIGKILL: the settings file is the old one, intact"
    elif cmp -s <(without_recent_files "$3") <(without_recent_files "$5"); then
      pass "$1 SIGKILL: the settings file is the old one, intact but for the recent files recorded while it ran"
    else
      fail "$1 SIGKILL: the settings file changed"
      diff "$5" "$3" | head -6
    fi
  elif cmp -s "$3" "$4"; then
    pass "$1 SIG$2: the settings file is as Exit writes it"
  else
    fail "$1 SIG$2: the settings file differs from what Exit writes"
    diff "$4" "$3" | head -6
  fi
}

check_status() {  # case signal
  local expected=$((128 + $(kill -l "$2")))
  [ "$status" = "$expected" ] && return 0
  fail "$1 SIG$2: exit status $status, not $expected"
  tail -5 "$work/window.out"
  return 1
}

recorder_seed='[Mode]
OpMode=3
[Settings]
FFTSize=1024
'
reference_settings "$recorder_seed" "$work/recorder-exit.ini"

for signal in TERM INT HUP KILL; do
  case=Recorder
  ini=$work/recorder-$signal.ini state=$work/recorder-state-$signal
  printf '%s' "$recorder_seed" >"$ini"
  cp "$ini" "$ini.before"
  env VELKOR_INI="$ini" XDG_STATE_HOME="$state" VELKOR_SOUND=sim QT_QPA_PLATFORM=xcb \
    "$velkor" >"$work/window.out" 2>&1 &
  pid=$!
  if ! find_window "$pid"; then
    fail "$case SIG$signal: no window"; kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; continue
  fi
  sleep 1
  if ! press_run "ls '$state'/velkor/recording-*.wav >/dev/null 2>&1"; then
    fail "$case SIG$signal: Alt+R started no recording"; kill -KILL "$pid"; wait "$pid" 2>/dev/null; continue
  fi
  started=$(now)
  sleep 3
  kill -"$signal" "$pid"
  ended=$(now)
  wait_bounded "$pid" 20 2>/dev/null
  journal=$(ls "$state"/velkor/recording-*.wav 2>/dev/null | head -1)
  if [ "$signal" != KILL ]; then check_status "$case" "$signal"; fi
  check_settings "$case" "$signal" "$ini" "$work/recorder-exit.ini" "$ini.before"
  if [ -z "$journal" ]; then
    fail "$case SIG$signal: no journal left"
    continue
  fi
  length=$(soxi -D "$journal" 2>/dev/null)
  elapsed=$(echo "$ended - $started" | bc)
  # The journal appears when the recording starts; SIGKILL may cost the last
  # sync (half a second) and the machine's load a little more.
  if [ -z "$length" ]; then
    fail "$case SIG$signal: the journal is no wave file sox reads"
  elif [ "$(echo "$length >= $elapsed - 1.5 && $length <= $elapsed + 1" | bc)" = 1 ]; then
    pass "$case SIG$signal: the journal holds ${length}s of ${elapsed}s recorded"
  else
    fail "$case SIG$signal: the journal holds ${length}s of ${elapsed}s recorded"
  fi
  # The next start finds it: answered "discard", it goes.
  cp "$ini.before" "$work/restart.ini"
  env VELKOR_INI="$work/restart.ini" XDG_STATE_HOME="$state" QT_QPA_PLATFORM=offscreen VELKOR_SOUND=sim \
    VELKOR_JOURNAL_ANSWER=discard VELKOR_EXIT_AFTER_MS=1500 timeout -k 5 60 "$velkor" >/dev/null 2>&1
  [ -e "$journal" ] && fail "$case SIG$signal: the next start did not offer the journal" ||
    pass "$case SIG$signal: the next start offers the journal"
done

# Post Process: a file long enough to be still running when the signal comes.
sound=$work/long.wav
sox -q -n -r 44100 -b 16 -c 1 "$sound" synth 120 sine 300-3000
cp "$sound" "$work/long.before"
post_seed='[Mode]
OpMode=2
[Settings]
FFTSize=1024
'
reference_settings "$post_seed" "$work/post-exit.ini" "$sound"
for signal in TERM INT HUP KILL; do
  case="Post Process"
  ini=$work/post-$signal.ini state=$work/post-state-$signal
  printf '%s' "$post_seed" >"$ini"
  cp "$ini" "$ini.before"
  env VELKOR_INI="$ini" XDG_STATE_HOME="$state" VELKOR_SOUND=sim QT_QPA_PLATFORM=xcb \
    "$velkor" "$sound" >"$work/window.out" 2>&1 &
  pid=$!
  if ! find_window "$pid"; then
    fail "$case SIG$signal: no window"; kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; continue
  fi
  sleep 1
  # The caption does not change on a run; the key is given its time instead.
  xdotool windowfocus "$win" 2>/dev/null
  xdotool key --window "$win" alt+r
  sleep 2
  kill -"$signal" "$pid"
  wait_bounded "$pid" 20 2>/dev/null
  if [ "$signal" != KILL ]; then check_status "$case" "$signal"; fi
  check_settings "$case" "$signal" "$ini" "$work/post-exit.ini" "$ini.before"
  cmp -s "$sound" "$work/long.before" && pass "$case SIG$signal: the open file is unchanged" ||
    fail "$case SIG$signal: the open file changed"
done
