#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# velkor-analyze on one core against all cores, and against the decoders
# alone, as ratios of paired runs: each pair runs back to back (in turns
# which goes first), so that what else the machine does weighs on both
# alike, and each figure is the median of the pairs' ratios.
#   1. a 60-minute 44.1 kHz 16-bit mono WAV: --jobs 1 / all cores, and
#      --jobs 1 / fftw_reference (the plain FFTW analysis of the bench);
#   2. a 10-minute FLAC (from flac) and a 10-minute MP3 (from lame) of the
#      same sweep and noise: --jobs 1 / all cores, and --jobs 1 / the
#      decoder alone (`flac -d -o /dev/null`, `mpg123 -w /dev/null`).
# 2048 points, 50 % overlap, Hanning.
#   bench/scaling_bench.sh [BUILD_DIR]      (default build)
# SCALING_BENCH_PAIRS=N pairs per figure (default 7). SCALING_BENCH_FIFO=1
# runs the timed commands under `chrt -f 10` (root only): on a machine that
# others load, the runs then get the cores the scheduler would share out.
# SCALING_BENCH_ONLY=wav, flac or mp3 measures that file alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/tools/velkor-analyze
reference=$build/bench/fftw_reference
for program in "$tool" "$reference"; do
  [ -x "$program" ] || { echo "no $program: build first (scripts/build.sh $build)" >&2; exit 1; }
done
for program in sox flac lame mpg123; do
  command -v "$program" >/dev/null || { echo "no $program: scripts/deps.sh installs it" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELKOR_INI=$work/velkor.ini  # defaults, whatever the user has set
pairs=${SCALING_BENCH_PAIRS:-7}
cores=$(nproc)
prefix=()
[ "${SCALING_BENCH_FIFO:-0}" = 1 ] && prefix=(chrt -f 10)
settings=(--fft 2048 --overlap 50 --window hanning)

# A sweep with a little noise, so that every block has something to find.
make_wave() {  # make_wave FILE SECONDS
  sox -q -r 44100 -c 1 -n -r 44100 -c 1 -b 16 -e signed-integer "$1" \
    synth "$2" sine 100-8000 synth "$2" whitenoise amod 0.05 vol 0.5
}

# Seconds one run of COMMAND... takes.
seconds() {
  local start end
  start=$(date +%s%N)
  "${prefix[@]}" "$@" >/dev/null 2>"$work/err" || { echo "failed: $*" >&2; cat "$work/err" >&2; exit 1; }
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", (e - s) / 1e9 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# ratio NAME -- A... -- B...: the median over the pairs of time(A) / time(B), and the medians of both times.
ratio() {
  local name=$1; shift 2
  local a=() b=()
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  : > "$work/ratios"; : > "$work/a"; : > "$work/b"
  "${a[@]}" >/dev/null 2>&1; "${b[@]}" >/dev/null 2>&1  # warm: the page cache and the libraries
  for ((i = 0; i < pairs; ++i)); do
    local ta tb
    if ((i % 2 == 0)); then ta=$(seconds "${a[@]}"); tb=$(seconds "${b[@]}")
    else tb=$(seconds "${b[@]}"); ta=$(seconds "${a[@]}"); fi
    echo "$ta" >> "$work/a"; echo "$tb" >> "$work/b"
    awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.6f\n", a / b }' >> "$work/ratios"
  done
  printf '%-44s %6.2f   (medians %.3f s and %.3f s)\n' "$name" "$(median < "$work/ratios")" \
    "$(median < "$work/a")" "$(median < "$work/b")"
}

echo "velkor-analyze, $cores cores, 2048 points, 50 % overlap, Hanning; medians of $pairs paired runs"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
only=${SCALING_BENCH_ONLY:-}
wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }
wanted wav && make_wave "$work/sixty.wav" 3600
make_wave "$work/ten.wav" 600
wanted flac && flac -s -f -o "$work/ten.flac" "$work/ten.wav"
wanted mp3 && lame --quiet "$work/ten.wav" "$work/ten.mp3"

if wanted wav; then
  echo "60-minute WAV:"
  ratio "--jobs 1 / all cores" -- "$tool" --jobs 1 "${settings[@]}" "$work/sixty.wav" -- "$tool" "${settings[@]}" "$work/sixty.wav"
  ratio "--jobs 1 / fftw_reference" -- "$tool" --jobs 1 "${settings[@]}" "$work/sixty.wav" -- "$reference" "$work/sixty.wav" 2048 50
fi
if wanted flac; then
  echo "10-minute FLAC:"
  ratio "--jobs 1 / all cores" -- "$tool" --jobs 1 "${settings[@]}" "$work/ten.flac" -- "$tool" "${settings[@]}" "$work/ten.flac"
  ratio "--jobs 1 / flac -d -o /dev/null" -- "$tool" --jobs 1 "${settings[@]}" "$work/ten.flac" -- flac -s -d -f -o /dev/null "$work/ten.flac"
fi
if wanted mp3; then
  echo "10-minute MP3:"
  ratio "--jobs 1 / all cores" -- "$tool" --jobs 1 "${settings[@]}" "$work/ten.mp3" -- "$tool" "${settings[@]}" "$work/ten.mp3"
  ratio "--jobs 1 / mpg123 -w /dev/null" -- "$tool" --jobs 1 "${settings[@]}" "$work/ten.mp3" -- mpg123 -q -w /dev/null "$work/ten.mp3"
fi
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
