#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, running and testing Velkor needs.
# Idempotent and quiet when everything is there.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libgl-dev
  libgtest-dev googletest libbenchmark-dev libfftw3-dev libkissfft-dev
  clang
  libsndfile1-dev libmpg123-dev libpulse-dev
  pulseaudio pulseaudio-utils sox libsox-fmt-base lame opus-tools parallel time
  pipewire pipewire-pulse wireplumber dbus
  xvfb xauth x11-apps xdotool imagemagick
  fonts-liberation poppler-utils
  librsvg2-bin groff-base gzip file dpkg-dev desktop-file-utils appstream
  ffmpeg        # test files and an independent decoder to compare the readers with
  flac          # FLAC test files from the reference encoder
  mpg123        # the MP3 decoder alone, the yardstick of the decoding benchmark
  vorbis-tools  # Ogg Vorbis test files from oggenc
  python3-jsonschema  # the tool's JSON lines checked against their installed schema
  openssh-server      # an sshd in each test host of the several-hosts test
  lintian             # checks the Debian packages
  debootstrap         # a clean root to install each package in
  locales             # de_DE.UTF-8 for the number format tests
  libglib2.0-bin shared-mime-info  # gio and update-mime-database: the MIME types of the desktop data
  qt6-l10n-tools        # lupdate and lrelease for the window's translations
  qt6-tools-dev         # CMake's Qt6LinguistTools (qt_add_translations)
  qt6-translations-l10n # Qt's own dialog texts in German and French
  gettext               # xgettext and msgfmt for velkor-analyze's messages
  weston                # a headless Wayland compositor for the smoke run
  qt6-wayland           # Qt's Wayland platform plugin, for the same run
  zlib1g-dev            # the PNG pictures of velkor-analyze, compressed in bands side by side
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A locale with a decimal comma, for the tests that numbers do not follow it,
# and the French one the translation tests also run under.
make_comma_locale() {
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  for name in de_DE fr_FR; do
    locale -a 2>/dev/null | grep -qix "$name.utf-\?8" || $sudo localedef -i "$name" -f UTF-8 "$name.UTF-8"
  done
}
if [ ${#missing[@]} -eq 0 ]; then
  make_comma_locale
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Wait for the package lock instead of failing when another install runs.
apt=(apt-get -o DPkg::Lock::Timeout=900)
$SUDO "${apt[@]}" update -qq
$SUDO "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
make_comma_locale
