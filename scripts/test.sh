#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, starts what the tests need, runs every test.
# Exits non-zero on any failure.
#   build/       normal build: all tests, the GUI smoke run, the fuzzer
#   build-deb/   the Debian packages, built as Debian builds them
#   build-asan/  the same tests under AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/deps.sh
jobs=$(nproc)

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_WERROR=ON
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON -DVELKOR_BUILD_BENCH=OFF

# A private sound server with a null sink for the sound tests: PulseAudio
# for the whole run, then PipeWire's PulseAudio service for the sound tests again.
started_pulse=0
cleanup() {
  if [ "$started_pulse" = 1 ]; then bash "$root/scripts/pulse.sh" stop || true; fi
}
trap cleanup EXIT
start_sound_server() {
  # shellcheck disable=SC1091
  eval "$(bash scripts/pulse.sh start "$1")"
  started_pulse=1
}
stop_sound_server() {
  bash scripts/pulse.sh stop
  started_pulse=0
}
start_sound_server pulseaudio

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
echo "== tests (normal build)"
ctest --test-dir build --output-on-failure -j "$jobs" || status=1
echo "== tests (sanitizers)"
ctest --test-dir build-asan --output-on-failure -j "$jobs" || status=1
stop_sound_server

echo "== sound tests on PipeWire's PulseAudio service (both builds)"
start_sound_server pipewire
ctest --test-dir build --output-on-failure -L sound || status=1
ctest --test-dir build-asan --output-on-failure -L sound || status=1
echo "== the program under Xvfb while its sound server dies, on PipeWire and on PulseAudio"
bash scripts/server_loss_smoke.sh build || status=1
stop_sound_server
start_sound_server pulseaudio
bash scripts/server_loss_smoke.sh build || status=1
stop_sound_server

if [ -f scripts/fuzz.sh ]; then
  echo "== fuzzing the wave reader"
  bash scripts/fuzz.sh || status=1
fi
echo "== signals, an unsaved recording at start-up, and mutated files of every format under the sanitizers"
bash scripts/reliability.sh build build-asan || status=1
if [ -f scripts/gui_smoke.sh ]; then
  echo "== the program under Xvfb and under a headless Wayland compositor"
  bash scripts/gui_smoke.sh build || status=1
fi

echo "== the Debian packages: build, lintian, install here and in a clean root, build again"
if bash scripts/package.sh build-deb >/dev/null; then
  bash tests/packaging/deb_contents_test.sh build-deb/package || status=1
  bash tests/packaging/package_install_test.sh build-deb/package build || status=1
  bash tests/packaging/clean_root_test.sh build-deb/package build/clean-root || status=1
  bash tests/packaging/reproducible_test.sh build-deb || status=1
else
  echo "FAIL: scripts/package.sh"
  status=1
fi

if [ "$status" = 0 ]; then echo "All tests passed."; else echo "Some tests FAILED."; fi
exit $status
