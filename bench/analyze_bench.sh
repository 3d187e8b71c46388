#!/usr/bin/env bash
# velkor-analyze on a 10-minute 44.1 kHz 16-bit mono file at 2048 points and
# 50 % overlap: blocks per second, and the time against sox's own spectral
# analysis of the same file (`sox FILE -n stat -freq`), timed in the same run.
#   bench/analyze_bench.sh [BUILD_DIR]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/tools/velkor-analyze
[ -x "$tool" ] || { echo "no $tool: build first (scripts/build.sh $build)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/ten-minutes.wav
# A sweep with a little noise, so that every block has something to find.
sox -q -r 44100 -c 1 -n -r 44100 -c 1 -b 16 -e signed-integer "$file" \
  synth 600 sine 100-8000 synth 600 whitenoise amod 0.05 vol 0.5
export VELKOR_INI=$work/velkor.ini  # defaults, whatever the user has set

now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }
best() {  # best of three wall-clock times of a command, in seconds
  local fastest="" t0 t1 t
  for _ in 1 2 3; do
    t0=$(now); "$@" >/dev/null 2>&1; t1=$(now)
    t=$(calc "$t1 - $t0")
    if [ -z "$fastest" ] || [ "$(calc "$t < $fastest")" = 1 ]; then fastest=$t; fi
  done
  echo "$fastest"
}

blocks=$("$tool" --json --fft 2048 --overlap 50 --window hanning "$file" | sed -n 's/.*"blocks": \([0-9]*\).*/\1/p')
ours=$(best "$tool" --json --fft 2048 --overlap 50 --window hanning "$file")
theirs=$(best sox "$file" -n stat -freq)
plain=$(best sox "$file" -n stat)

printf 'file: 600 s, 44100 Hz, 16-bit mono (%s bytes)\n' "$(stat -c %s "$file")"
printf 'velkor-analyze: %d blocks of 2048 points at 50%% overlap in %.3f s = %.0f blocks/s (%.0fx real time)\n' \
  "$blocks" "$ours" "$(calc "$blocks / $ours")" "$(calc "600 / $ours")"
printf 'sox stat -freq: %.3f s\n' "$theirs"
printf 'sox stat (no spectrum, the cost of reading the file): %.3f s\n' "$plain"
printf 'ratio: velkor-analyze takes %.3f of the time of sox stat -freq, %.2f of sox stat\n' \
  "$(calc "$ours / $theirs")" "$(calc "$ours / $plain")"
