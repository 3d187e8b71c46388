#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# velkor-analyze at scale, timed in one run beside two yardsticks on the same
# files: sox's spectrogram (`sox FILE -n spectrogram`) and fftw_reference, a
# plain FFTW float analysis of the bench's own (Hann window, real-input
# transform, |re| + |im|, mean). 2048 points, 50 % overlap, Hanning.
#   1. a 60-minute 44.1 kHz 16-bit mono file: on one core and on all cores,
#      wall-clock seconds (best of three) and peak resident memory;
#   2. 100 ten-minute files (one file under 100 names): one core against all;
#   3. with ANALYZE_BENCH_LONG=1 also a 10-hour file (3.2 GB of disk): peak memory.
#   bench/analyze_bench.sh [BUILD_DIR]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/tools/velkor-analyze
reference=$build/bench/fftw_reference
for program in "$tool" "$reference"; do
  [ -x "$program" ] || { echo "no $program: build first (scripts/build.sh $build)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELKOR_INI=$work/velkor.ini  # defaults, whatever the user has set
cores=$(nproc)
one=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')  # the first core this shell may use
settings=(--fft 2048 --overlap 50 --window hanning)

# A sweep with a little noise, so that every block has something to find.
make_wave() {  # make_wave FILE SECONDS
  sox -q -r 44100 -c 1 -n -r 44100 -c 1 -b 16 -e signed-integer "$1" \
    synth "$2" sine 100-8000 synth "$2" whitenoise amod 0.05 vol 0.5
}

calc() { awk "BEGIN { print $1 }"; }
# measure NAME CORES COMMAND...: best wall-clock time of three runs and the
# largest peak resident set, as "seconds megabytes" in $work/NAME.
measure() {
  local name=$1 cpus=$2; shift 2
  local pin=()
  [ "$cpus" = 1 ] && pin=(taskset -c "$one")
  local best="" peak=0 t kb
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time" "${pin[@]}" "$@" >/dev/null 2>"$work/err" ||
      { echo "$name failed:" >&2; cat "$work/err" >&2; exit 1; }
    read -r t kb < "$work/time"
    if [ -z "$best" ] || [ "$(calc "$t < $best")" = 1 ]; then best=$t; fi
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$best $(calc "$peak / 1024")" > "$work/$name"
}
seconds() { cut -d' ' -f1 "$work/$1"; }
megabytes() { cut -d' ' -f2 "$work/$1"; }
row() { printf '%-34s %8.3f s %8.1f MB\n' "$1" "$(seconds "$2")" "$(megabytes "$2")"; }

echo "velkor-analyze at scale, $cores cores, 2048 points, 50 % overlap, Hanning"
echo
make_wave "$work/sixty.wav" 3600
cat "$work/sixty.wav" >/dev/null  # in the page cache for every contender alike
blocks=$("$tool" --json "${settings[@]}" "$work/sixty.wav" | sed -n 's/.*"blocks": \([0-9]*\).*/\1/p')
measure ours1 1 "$tool" --jobs 1 "${settings[@]}" "$work/sixty.wav"
measure oursN all "$tool" "${settings[@]}" "$work/sixty.wav"
measure fftw1 1 "$reference" "$work/sixty.wav" 2048 50
measure sox1 1 sox "$work/sixty.wav" -n spectrogram -o "$work/sixty.png"
measure soxN all sox "$work/sixty.wav" -n spectrogram -o "$work/sixty.png"

echo "60-minute file ($(stat -c %s "$work/sixty.wav") bytes, $blocks blocks):"
row "velkor-analyze, 1 core" ours1
row "velkor-analyze, all cores" oursN
row "fftw_reference, 1 core" fftw1
row "sox spectrogram, 1 core" sox1
row "sox spectrogram, all cores" soxN
printf 'velkor-analyze on 1 core:     %.2f x the time of fftw_reference, %.3f x sox spectrogram\n' \
  "$(calc "$(seconds ours1) / $(seconds fftw1)")" "$(calc "$(seconds ours1) / $(seconds sox1)")"
printf 'velkor-analyze on all cores:  %.2f x the time of fftw_reference on 1 core, %.3f x sox spectrogram on all cores\n' \
  "$(calc "$(seconds oursN) / $(seconds fftw1)")" "$(calc "$(seconds oursN) / $(seconds soxN)")"
printf 'all cores against one core:   %.1f x as fast (%.0f blocks/s)\n' \
  "$(calc "$(seconds ours1) / $(seconds oursN)")" "$(calc "$blocks / $(seconds oursN)")"
echo

make_wave "$work/ten.wav" 600
mkdir "$work/many"
for i in $(seq -w 1 100); do ln -s "$work/ten.wav" "$work/many/file$i.wav"; done
measure many1 1 "$tool" --jobs 1 --json "${settings[@]}" -r "$work/many"
measure manyN all "$tool" --json "${settings[@]}" -r "$work/many"
ls "$work"/many/*.wav > "$work/list"
measure manyfftw1 1 xargs -a "$work/list" -I{} "$reference" {} 2048 50
measure manyfftwN all xargs -a "$work/list" -P "$cores" -I{} "$reference" {} 2048 50
echo "100 ten-minute files:"
row "velkor-analyze, 1 core" many1
row "velkor-analyze, all cores" manyN
row "fftw_reference, 1 core" manyfftw1
row "fftw_reference, xargs -P $cores" manyfftwN
printf 'velkor-analyze: all cores %.1f x as fast as one; %.2f x the time of fftw_reference under xargs -P %d\n' \
  "$(calc "$(seconds many1) / $(seconds manyN)")" "$(calc "$(seconds manyN) / $(seconds manyfftwN)")" "$cores"

if [ "${ANALYZE_BENCH_LONG:-0}" = 1 ]; then
  echo
  make_wave "$work/ten-hours.wav" 36000
  measure longN all "$tool" --json "${settings[@]}" "$work/ten-hours.wav"
  echo "10-hour file ($(stat -c %s "$work/ten-hours.wav") bytes):"
  row "velkor-analyze, all cores" longN
fi
