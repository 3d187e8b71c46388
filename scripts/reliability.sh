#!/usr/bin/env bash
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
# every mode is scripts/server_loss_smoke.sh.
#   scripts/reliability.sh [BUILD_DIR] [ASAN_BUILD_DIR] [MUTANTS]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
asan=${2:-build-asan}
mutants=${3:-2400}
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

[ "$failures" -eq 0 ] && echo "reliability: all cases passed" || echo "reliability: $failures case(s) failed"
[ "$failures" -eq 0 ]
