#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the wave file reader and the decoder behind it (and the writer on what it accepts) with
# libFuzzer under AddressSanitizer and UBSan, for a bounded time, starting
# from a seed corpus of small valid and broken files made here with sox.
#   scripts/fuzz.sh [SECONDS]     (default 45)
# Exits non-zero when the fuzzer finds a crash, a leak or a bad read.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-45}
out=build-fuzz
mkdir -p "$out"

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wall -Wextra -Isrc \
  tests/fuzz/wave_reader_fuzz.cpp src/wavefile/riff_file.cpp src/wavefile/regular_file.cpp \
  src/wavefile/wave_file.cpp src/wavefile/wave_source.cpp src/wavefile/decoded_source.cpp src/wavefile/container_extent.cpp \
  src/wavefile/mpeg_decoder.cpp src/wavefile/mpeg_sync.cpp src/wavefile/sample_source.cpp src/resources/string_table.cpp $(pkg-config --cflags --libs sndfile libmpg123) \
  -o "$out/wave_reader_fuzz"

# Seeds: files sox writes, and the same cut, emptied and reordered.
seeds=$out/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$out/corpus"
tone() {  # name rate bits encoding samples
  sox -q -r "$2" -c 1 -n -r "$2" -c 1 -b "$3" -e "$4" "$seeds/$1" synth "$5s" sine 440
}
tone u8.wav 8000 8 unsigned-integer 33
tone u8-odd.wav 11025 8 unsigned-integer 7
tone s16.wav 22050 16 signed-integer 20
sox -q -r 8000 -c 2 -n -b 16 "$seeds/stereo.wav" synth 10s sine 440
# The decoder's formats, each small.
sox -q -D -r 8000 -c 1 -n -e u-law "$seeds/ulaw.wav" synth 40s sine 440
sox -q -D -r 8000 -c 1 -n -e a-law "$seeds/alaw.wav" synth 40s sine 440
sox -q -D -r 8000 -c 1 -n -e ima-adpcm "$seeds/ima.wav" synth 100s sine 440
sox -q -D -r 8000 -c 1 -n -e ms-adpcm "$seeds/ms.wav" synth 100s sine 440
sox -q -D -r 8000 -c 1 -n -e floating-point -b 32 "$seeds/float.wav" synth 20s sine 440
sox -q -D -r 8000 -c 3 -n -b 24 "$seeds/three24.wav" synth 10s sine 440
sox -q -D -r 8000 -c 1 -n -b 16 "$seeds/tone.flac" synth 100s sine 440
sox -q -D -r 8000 -c 1 -n -b 16 "$seeds/tone.aiff" synth 20s sine 440
sox -q -D -r 8000 -c 1 -n -b 16 "$seeds/tone.w64" synth 20s sine 440
sox -q -D -r 8000 -c 1 -n "$seeds/tone.ogg" synth 0.05 sine 440
sox -q -D -r 8000 -c 1 -n -b 16 "$seeds/tone.au" synth 20s sine 440
# Containers that state their audio's size, whole and cut.
ffmpeg -v error -y -f lavfi -i sine=d=0.003:r=8000 -c:a pcm_s16le -f caf "$seeds/tone.caf"
ffmpeg -v error -y -f lavfi -i sine=d=0.003:r=8000 -c:a pcm_s16le -rf64 always -f wav "$seeds/tone.rf64"
head -c 60 "$seeds/tone.w64" >"$seeds/cut.w64"
head -c 300 "$seeds/tone.ogg" >"$seeds/cut.ogg"
sox -q -D -r 8000 -c 1 -n -b 16 "$seeds/long.wav" synth 0.3 sine 440
lame --quiet -b 8 "$seeds/long.wav" "$seeds/tone.mp3"
opusenc --quiet --bitrate 6 "$seeds/long.wav" "$seeds/tone.opus"
lame --quiet -b 8 --tt T --add-id3v2 "$seeds/long.wav" "$seeds/tagged.mp3"
# The same behind a tag whose size runs past the file.
{ head -c 6 "$seeds/tagged.mp3"; printf '\177\177\177\177'; tail -c +11 "$seeds/tagged.mp3"; } >"$seeds/damaged-tag.mp3"
rm "$seeds/long.wav" "$seeds/tagged.mp3"
head -c 50 "$seeds/s16.wav" >"$seeds/truncated.wav"
head -c 44 "$seeds/u8.wav" >"$seeds/no-samples.wav"
head -c 30 "$seeds/u8.wav" >"$seeds/cut-format.wav"
{ head -c 12 "$seeds/u8.wav"; tail -c +37 "$seeds/u8.wav"; head -c 36 "$seeds/u8.wav" | tail -c 24; } \
  >"$seeds/data-first.wav"
{ head -c 12 "$seeds/u8.wav"; printf 'LIST\005\000\000\000INFO\000\000'; tail -c +13 "$seeds/u8.wav"; } \
  >"$seeds/list-first.wav"
printf 'RIFF' >"$seeds/riff-only.wav"

log=$out/fuzz.log
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
if "$out/wave_reader_fuzz" "$out/corpus" "$seeds" -max_total_time="$seconds" -max_len=8192 \
  -rss_limit_mb=1024 -timeout=10 -artifact_prefix="$out/" -print_final_stats=1 >"$log" 2>&1; then
  grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
  echo "fuzzing: no findings in ${seconds}s"
else
  tail -n 40 "$log"
  echo "fuzzing: FOUND A PROBLEM (artifacts in $out/, log in $log)" >&2
  exit 1
fi
