#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a user's machine does to the programs, each case checking that nothing
# was lost and that the user was told:
#   - SIGTERM, SIGINT and SIGHUP end the window as File > Exit does (the same
#     settings file, exit status 128 + the signal); SIGKILL leaves the old
#     settings file byte for byte;
#   - a recording journal left by a killed run is offered at the next start
#     and kept or removed as answered;
#   - mutated files of every format through velkor-analyze (the sanitizer
#     build when there is one), each under a time limit: no crash, no hang,
#     and every refusal names the file.
# The full-disk cases of every writer and the journal's SIGKILL case are
# CTest cases (tests/reliability); the sound server killed and stalled in
# every mode are CTest cases too (tests/acquisition/server_loss_test.cpp, label
# sound), and killed under a real window scripts/server_loss_smoke.sh.
#   - the same in a real window under Xvfb, ended while the Recorder records
#     and while a Post Process run goes (scripts/reliability_window.sh): the
#     journal as long as what was recorded and offered at the next start;
#   - the first WINDOW_MUTANTS of the mutants opened in the window (the
#     sanitizer build when there is one): no crash, no hang.
#   scripts/reliability.sh [BUILD_DIR] [ASAN_BUILD_DIR] [MUTANTS] [WINDOW_MUTANTS]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
asan=${2:-build-asan}
mutants=${3:-2400}
window_mutants=${4:-300}
velkor=$build/src/shell/velkor
analyze=$asan/tools/velkor-analyze
[ -x "$analyze" ] || analyze=$build/tools/velkor-analyze
work=$(mktemp -d "${TMPDIR:-/tmp}/velkor-reliability-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# A window on its own settings file and state folder, offscreen, no sound
# server; its process id in $pid.
start_window() {  # ini state [env...]
  local ini=$1 state=$2
  shift 2
  env VELKOR_INI="$ini" XDG_STATE_HOME="$state" QT_QPA_PLATFORM=offscreen VELKOR_SOUND=sim "$@" \
    "$velkor" >"$work/window.out" 2>&1 &
  pid=$!
}
# Waits until the window has written nothing yet is up: its settings are read at start.
settle() { sleep "${1:-3}"; }

seed_settings='[Settings]
FFTSize=1024
[Scaling]
ScaleType=1
'

if [ -x "$velkor" ]; then
  echo "== signals to the window"
  printf '%s' "$seed_settings" >"$work/exit.ini"
  env VELKOR_INI="$work/exit.ini" XDG_STATE_HOME="$work/state-exit" QT_QPA_PLATFORM=offscreen VELKOR_SOUND=sim \
    VELKOR_EXIT_AFTER_MS=2000 timeout 60 "$velkor" >/dev/null 2>&1
  for signal in TERM INT HUP; do
    number=$(kill -l "$signal")
    printf '%s' "$seed_settings" >"$work/$signal.ini"
    start_window "$work/$signal.ini" "$work/state-$signal"
    settle
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    if [ "$status" -ne $((128 + number)) ]; then
      fail "SIG$signal: exit status $status, not $((128 + number))"
    elif ! cmp -s "$work/exit.ini" "$work/$signal.ini"; then
      fail "SIG$signal: the settings file differs from what Exit writes"
      diff "$work/exit.ini" "$work/$signal.ini" | head -5
    else
      pass "SIG$signal saves the settings as Exit does"
    fi
  done
  printf '%s' "$seed_settings" >"$work/kill.ini"
  cp "$work/kill.ini" "$work/kill.before"
  start_window "$work/kill.ini" "$work/state-kill"
  settle
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  if cmp -s "$work/kill.ini" "$work/kill.before"; then pass "SIGKILL leaves the settings file as it was"
  else fail "SIGKILL changed the settings file"; fi

  # The refusal's message box comes before the main loop runs: the signal
  # must end the program all the same.
  printf 'not sound' >"$work/refused.wav"
  printf '%s' "$seed_settings" >"$work/refused.ini"
  env VELKOR_INI="$work/refused.ini" XDG_STATE_HOME="$work/state-refused" QT_QPA_PLATFORM=offscreen VELKOR_SOUND=sim \
    "$velkor" "$work/refused.wav" >"$work/window.out" 2>&1 &
  pid=$!
  settle 2
  kill -TERM "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"; wait "$pid" 2>/dev/null
    fail "SIGTERM during the message box at start-up did not end the window"
  else
    wait "$pid"; status=$?
    [ "$status" -eq 143 ] && pass "SIGTERM during the message box at start-up ends the window" ||
      fail "SIGTERM during the message box at start-up: exit status $status"
  fi

  echo "== an unsaved recording at start-up"
  for answer in open discard; do
    state=$work/state-journal-$answer
    mkdir -p "$state/velkor"
    journal=$state/velkor/recording-1-1.wav
    sox -q -n -r 11025 -b 16 -c 1 "$journal" synth 3 sine 440
    start_window "$work/journal.ini" "$state" VELKOR_JOURNAL_ANSWER=$answer
    settle
    kill -TERM "$pid"
    wait "$pid"
    if [ "$answer" = open ] && [ -f "$journal" ]; then pass "an opened journal stays until the recording is saved"
    elif [ "$answer" = discard ] && [ ! -e "$journal" ]; then pass "a discarded journal is removed"
    else fail "journal after '$answer': $(ls "$state/velkor")"; fi
  done

  if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    echo "== signals while recording and while post-processing, in a window under Xvfb"
    timeout -k 10 180 xvfb-run -a -s "-screen 0 1024x768x24" \
      bash scripts/reliability_window.sh "$velkor" "$work/window" >"$work/window-report" 2>&1
    cat "$work/window-report"
    window_failures=$(grep -c '^FAIL' "$work/window-report" || true)
    failures=$((failures + window_failures))
    grep -q '^ok:' "$work/window-report" || fail "the window cases under Xvfb did not run"
  else
    echo "no xvfb-run or xdotool: the cases in a real window are left out"
  fi
else
  echo "no window built in $build: the signal cases are left out"
fi

echo "== mutated files through $analyze"
seeds=$work/seeds
mkdir -p "$seeds" "$work/mutants"
sox -q -n -r 8000 -b 8 -c 1 "$seeds/u8.wav" synth 0.3 sine 440
sox -q -n -r 11025 -b 16 -c 1 "$seeds/s16.wav" synth 0.3 sine 440
sox -q -n -r 8000 -b 16 -c 2 "$seeds/stereo.wav" synth 0.2 sine 440
sox -q -n -r 8000 -b 16 -c 1 "$seeds/tone.flac" synth 0.3 sine 440
sox -q -n -r 8000 -b 16 -c 1 "$seeds/tone.aiff" synth 0.3 sine 440
sox -q -n -r 8000 -b 16 -c 1 "$seeds/tone.w64" synth 0.3 sine 440
sox -q -n -r 8000 -b 16 -c 1 "$seeds/tone.au" synth 0.3 sine 440
sox -q -n -r 8000 -b 16 -c 1 "$seeds/tone.caf" synth 0.3 sine 440 2>/dev/null || true
ffmpeg -v error -f lavfi -i sine=f=440:d=0.3:r=8000 -rf64 always -f wav "$seeds/tone.rf64" 2>/dev/null || true
sox -q -n -r 8000 -c 1 "$seeds/tone.ogg" synth 0.5 sine 440 2>/dev/null || true
sox -q -n -r 8000 -b 16 -c 1 -t wav - synth 0.5 sine 440 | lame --quiet - "$seeds/tone.mp3" 2>/dev/null || true
sox -q -n -r 48000 -b 16 -c 1 -t wav - synth 0.5 sine 440 | opusenc --quiet - "$seeds/tone.opus" 2>/dev/null || true
# Mutants: bytes flipped, set to extremes, cut short, chunks duplicated; the
# same seed for the same run.
python3 - "$seeds" "$work/mutants" "$mutants" <<'PY'
import os, random, sys
seeds, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
files = sorted(f for f in os.listdir(seeds) if os.path.getsize(os.path.join(seeds, f)) > 0)
rng = random.Random(20270102)
for i in range(count):
    name = files[i % len(files)]
    data = bytearray(open(os.path.join(seeds, name), 'rb').read())
    for _ in range(rng.randint(1, 8)):
        kind = rng.randrange(5)
        # Headers are where readers decide: most changes fall in the first 128 bytes.
        at = rng.randrange(min(len(data), 128) if rng.random() < 0.7 else len(data))
        if kind == 0: data[at] ^= 1 << rng.randrange(8)
        elif kind == 1: data[at] = rng.choice([0, 0xFF, 0x7F, 0x80])
        elif kind == 2: data[at:at + 4] = rng.choice([b'\xff\xff\xff\xff', b'\0\0\0\0', b'\xff\xff\xff\x7f'])
        elif kind == 3: del data[rng.randrange(len(data) // 2 + 1, len(data) + 1):]
        else: data[at:at] = data[at:at + rng.randrange(1, 64)]
        if not data: data = bytearray(b'\0')
    base, ext = os.path.splitext(name)
    open(os.path.join(out, '%05d-%s%s' % (i, base, ext)), 'wb').write(data)
PY
# Each file: analysed or refused, never a crash (signal, sanitizer report) or a hang.
check_one() {
  local file=$1 err status
  err=$(ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=99 UBSAN_OPTIONS=halt_on_error=1:exitcode=98 \
    LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0:exitcode=97" \
    timeout -k 2 20 "$ANALYZE" --json --fft 256 "$file" 2>&1 >/dev/null)
  status=$?
  # 97..99 a sanitizer's report, 124 and up a hang (timeout) or a signal.
  if [ "$status" -ge 97 ]; then echo "CRASH-OR-HANG $status $file"; echo "$err" | head -3
  elif [ "$status" -ne 0 ] && ! grep -qF "$(basename "$file")" <<<"$err"; then echo "UNNAMED $status $file: $err" | head -2
  fi
}
export -f check_one
export ANALYZE=$analyze ROOT=$PWD
report=$work/mutation-report
find "$work/mutants" -type f -print0 | xargs -0 -n 1 -P "${JOBS:-8}" bash -c 'check_one "$0"' >"$report"
tested=$(find "$work/mutants" -type f | wc -l)
crashes=$(grep -c '^CRASH-OR-HANG' "$report" || true)
unnamed=$(grep -c '^UNNAMED' "$report" || true)
if [ "$crashes" -ne 0 ]; then fail "$crashes of $tested mutants crashed or hung"; grep -A3 '^CRASH' "$report" | head -20
else pass "$tested mutants of $(ls "$seeds" | wc -l) formats: no crash, no hang"; fi
if [ "$unnamed" -ne 0 ]; then fail "$unnamed refusals do not name their file"; grep '^UNNAMED' "$report" | head -5
else pass "every refusal names its file"; fi

# The same mutants opened in the window (the sanitizer build when there is
# one), offscreen: each is loaded or refused, then SIGTERM ends the window as
# Exit does. Anything but that exit status is a crash or a hang.
window=$asan/src/shell/velkor
[ -x "$window" ] || window=$velkor
if [ -x "$window" ]; then
  echo "== $window_mutants mutated files opened in $window"
  check_window_one() {
    local file=$1 dir pid status tenths
    dir=$(mktemp -d "$WORK/window-mutant-XXXXXX")
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=99 UBSAN_OPTIONS=halt_on_error=1:exitcode=98 \
      LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0:exitcode=97" \
      VELKOR_INI="$dir/velkor.ini" XDG_STATE_HOME="$dir/state" QT_QPA_PLATFORM=offscreen VELKOR_SOUND=sim \
      "$WINDOW" "$file" >"$dir/out" 2>&1 &
    pid=$!
    # The file is read before the event loop starts: the signal waits for it.
    sleep 2
    kill -TERM "$pid" 2>/dev/null
    tenths=200
    while [ "$tenths" -gt 0 ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; tenths=$((tenths - 1)); done
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid"; wait "$pid" 2>/dev/null; echo "HANG $file"
    else
      wait "$pid"; status=$?
      if [ "$status" -ne 143 ] || grep -qE 'Sanitizer|runtime error:' "$dir/out"; then
        echo "CRASH $status $file"; grep -E -m3 'Sanitizer|runtime error:|SUMMARY' "$dir/out"
      fi
    fi
    rm -rf "$dir"
  }
  export -f check_window_one
  export WINDOW=$window WORK=$work
  find "$work/mutants" -type f | sort | head -n "$window_mutants" |
    xargs -d '\n' -n 1 -P "${JOBS:-8}" bash -c 'check_window_one "$0"' >"$work/window-mutation-report"
  bad=$(grep -cE '^(CRASH|HANG)' "$work/window-mutation-report" || true)
  if [ "$bad" -ne 0 ]; then fail "$bad of $window_mutants mutants crashed or hung the window"; head -20 "$work/window-mutation-report"
  else pass "$window_mutants mutants opened in the window: no crash, no hang, no sanitizer report"; fi
else
  echo "no window built: the mutants are not opened in it"
fi

[ "$failures" -eq 0 ] && echo "reliability: all cases passed" || echo "reliability: $failures case(s) failed"
[ "$failures" -eq 0 ]
