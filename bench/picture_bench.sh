#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# velkor-analyze --png and --svg beside --json on the same file, in one run:
# wall-clock seconds (to the microsecond, of runs on their own), processor
# seconds and peak resident memory (of runs under /usr/bin/time), the best of
# seven each, the three taken in turn, and the picture's time over the
# text's, on all cores and on one (--jobs 1, pinned with taskset). 2048
# points, 50 % overlap, Hanning, a 1024 x 512 picture.
#   1. a 60-minute 44.1 kHz 16-bit mono file (318 MB);
#   2. with ANALYZE_BENCH_LONG=1 also a 10-hour file (3.2 GB of disk).
# On a shared machine PICTURE_BENCH_CHRT=1 runs every contender under
# `chrt -f 10` (root only), so that other programs do not take its cores mid-run.
#   bench/picture_bench.sh [BUILD_DIR]     (default build)
set -euo pipefail
export LC_ALL=C  # a decimal point in $EPOCHREALTIME and awk
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/tools/velkor-analyze
[ -x "$build/tools/velkor-analyze-picture" ] || { echo "no $build/tools/velkor-analyze-picture: build first (scripts/build.sh $build)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELKOR_INI=$work/velkor.ini  # defaults, whatever the user has set
export QT_QPA_PLATFORM=offscreen
settings=(--fft 2048 --overlap 50 --window hanning)
runs=7
pinned=()  # --jobs 1 runs on one core of its own
priority=()
[ "${PICTURE_BENCH_CHRT:-0}" = 1 ] && priority=(chrt -f 10)

# A sweep with a little noise, so that every block has something to find.
make_wave() {  # make_wave FILE SECONDS
  sox -q -r 44100 -c 1 -n -r 44100 -c 1 -b 16 -e signed-integer "$1" \
    synth "$2" sine 100-8000 synth "$2" whitenoise amod 0.05 vol 0.5
}

calc() { awk "BEGIN { print $1 }"; }
# once NAME COMMAND...: two runs, one on its own for the wall-clock time and
# one under /usr/bin/time (whose own start would count) for the processor
# time and memory; keeps the best wall-clock time, the best processor time
# (user + system) and the largest peak resident set of NAME in $work/NAME as
# "seconds cpu-seconds megabytes".
once() {
  local name=$1; shift
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>"$work/err" || { echo "$name failed:" >&2; cat "$work/err" >&2; exit 1; }
  local t
  t=$(calc "$EPOCHREALTIME - $start")
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
    { echo "$name failed:" >&2; cat "$work/err" >&2; exit 1; }
  local user system kb best=999999 cpu=999999 peak=0
  read -r user system kb < "$work/time"
  [ -f "$work/$name" ] && read -r best cpu peak < "$work/$name"
  [ "$(calc "$t < $best")" = 1 ] && best=$t
  [ "$(calc "$user + $system < $cpu")" = 1 ] && cpu=$(calc "$user + $system")
  peak=$(calc "($kb / 1024 > $peak) ? $kb / 1024 : $peak")
  echo "$best $cpu $peak" > "$work/$name"
}
seconds() { cut -d' ' -f1 "$work/$1"; }
cpu() { cut -d' ' -f2 "$work/$1"; }
megabytes() { cut -d' ' -f3 "$work/$1"; }
row() { printf '%-28s %8.4f s %8.3f s cpu %8.1f MB\n' "$1" "$(seconds "$2")" "$(cpu "$2")" "$(megabytes "$2")"; }
one=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')  # the first core this shell may use

# compare LABEL FILE [OPTION...]: --json, --png and --svg in turn on FILE.
compare() {
  local label=$1 file=$2; shift 2
  cat "$file" >/dev/null  # in the page cache for every contender alike
  rm -f "$work/json" "$work/png" "$work/svg"
  for _ in $(seq "$runs"); do
    once json "${priority[@]}" "${pinned[@]}" "$tool" "$@" --json "${settings[@]}" "$file"
    once png "${priority[@]}" "${pinned[@]}" "$tool" "$@" --json --png "$work/out.png" "${settings[@]}" "$file"
    once svg "${priority[@]}" "${pinned[@]}" "$tool" "$@" --json --svg "$work/out.svg" "${settings[@]}" "$file"
  done
  echo "$label ($(stat -c %s "$file") bytes)${1:+, $*}:"
  row "velkor-analyze --json" json
  row "velkor-analyze --png" png
  row "velkor-analyze --svg" svg
  printf -- '--png: %.2f x the time of --json (processor time %.2f x); --svg: %.2f x (%.2f x)\n' \
    "$(calc "$(seconds png) / $(seconds json)")" "$(calc "$(cpu png) / $(cpu json)")" \
    "$(calc "$(seconds svg) / $(seconds json)")" "$(calc "$(cpu svg) / $(cpu json)")"
}

echo "velkor-analyze pictures, $(nproc) cores, 2048 points, 50 % overlap, Hanning, 1024 x 512"
echo "load average before: $(cut -d" " -f1-3 /proc/loadavg)${priority[*]:+, under ${priority[*]}}"
echo
make_wave "$work/sixty.wav" 3600
compare "60-minute file" "$work/sixty.wav"
echo
pinned=(taskset -c "$one")
compare "60-minute file" "$work/sixty.wav" --jobs 1
if [ "${ANALYZE_BENCH_LONG:-0}" = 1 ]; then
  rm -f "$work/sixty.wav"
  pinned=()
  echo
  make_wave "$work/ten-hours.wav" 36000
  compare "10-hour file" "$work/ten-hours.wav"
fi
