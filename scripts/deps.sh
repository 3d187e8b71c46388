#!/usr/bin/env bash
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
  vorbis-tools  # Ogg Vorbis test files from oggenc
  python3-jsonschema  # the tool's JSON lines checked against their installed schema
  openssh-server      # an sshd in each test host of the several-hosts test
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Wait for the package lock instead of failing when another install runs.
apt=(apt-get -o DPkg::Lock::Timeout=900)
$SUDO "${apt[@]}" update -qq
$SUDO "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
