#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs each Debian package alone in a clean root of this machine's release
# (debootstrap, minimal variant) with apt, as a user of a fresh system would,
# and runs what it brings:
#   velkor-analyze   alone: analyses a WAV and a FLAC file as the build does,
#                    pulls in no Qt library, and --png names the package that
#                    draws pictures
#   velkor           (with velkor-analyze, which it depends on): the window
#                    starts and runs, velkor-analyze --png draws a picture
#   clean_root_test.sh PACKAGE_DIR CACHE_DIR
# PACKAGE_DIR holds the .deb files of scripts/package.sh. CACHE_DIR keeps the
# bootstrapped root and the downloaded packages, so that a second run needs
# no network and takes well under a minute per package.
# Skipped, with the reason, without root or debootstrap or a Debian mirror.
set -euo pipefail
debs=$(realpath "$1")
mkdir -p "$2"
cache=$(realpath "$2")
status=0
fail() { echo "FAIL: $*"; status=1; }
skip() { echo "skipped: $*"; exit 0; }

[ "$(id -u)" = 0 ] || skip "a clean root needs root (chroot, device files)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (apt-get install debootstrap)"
# shellcheck disable=SC1091
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$release" ] || skip "/etc/os-release names no release"
[ -f "/usr/share/debootstrap/scripts/$release" ] || skip "debootstrap does not know the release $release"

# The mirror this machine installs its own packages from.
mirror=$(
  {
    awk -v r="$release" '$1 == "deb" && $3 == r {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v r="$release" 'BEGIN {RS = ""} $0 ~ ("Suites:[^\n]*[ ]" r "([ \n]|$)") {
        if (match($0, /URIs: *[^ \n]+/)) { u = substr($0, RSTART, RLENGTH); sub(/URIs: */, "", u); print u } }' "$f"
    done
  } | grep -m1 . || true)
[ -n "$mirror" ] || skip "no apt source for $release in /etc/apt/sources.list*"

analyze_deb=$(ls "$debs"/velkor-analyze_*.deb)
window_deb=$(ls "$debs"/velkor_*.deb)
version=$(dpkg-deb -f "$analyze_deb" Version)

base=$cache/$release-base
archives=$cache/archives
mkdir -p "$archives"
if [ ! -f "$base/.complete" ]; then
  echo "bootstrapping a minimal $release root from $mirror (once; kept in $base)"
  rm -rf "$base" "$base.new"
  if ! debootstrap --variant=minbase "$release" "$base.new" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    tail -n 20 "$cache/debootstrap.log"
    skip "debootstrap could not fetch $release from $mirror (see $cache/debootstrap.log)"
  fi
  cp /etc/resolv.conf "$base.new/etc/resolv.conf"
  chroot "$base.new" apt-get -qq update >/dev/null
  chroot "$base.new" apt-get -qq clean
  touch "$base.new/.complete"
  mv "$base.new" "$base"
fi

sounds=$(mktemp -d)
unpacked=$(mktemp -d)
root=""
cleanup() {
  if [ -n "$root" ]; then
    umount "$root/proc" 2>/dev/null || true
    # Never through a /proc still mounted.
    mountpoint -q "$root/proc" || rm -rf "$root"
  fi
  rm -rf "$sounds" "$unpacked"
}
trap cleanup EXIT
sox -n -r 11025 -b 16 -c 1 "$sounds/tone.wav" synth 1 sine 1000
sox -n -r 11025 -b 16 -c 1 "$sounds/tone.flac" synth 1 sine 1000

# A fresh copy of the clean root with the given packages installed by apt,
# which fetches what they depend on from the mirror (or takes it from the cache).
fresh_root_with() {
  root=$cache/root
  umount "$root/proc" 2>/dev/null || true
  mountpoint -q "$root/proc" 2>/dev/null && { fail "$root/proc is still mounted"; return 1; }
  rm -rf "$root"
  cp -a "$base" "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc" 2>/dev/null || skip "cannot mount /proc in the clean root (a container without the right)"
  mkdir -p "$root/tmp/debs" "$root/tmp/sounds"
  cp "$@" "$root/tmp/debs/"
  cp "$sounds"/* "$root/tmp/sounds/"
  cp -l "$archives"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
  local names=()
  for deb in "$@"; do names+=("/tmp/debs/$(basename "$deb")"); done
  if ! DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-unsafe-io "${names[@]}" \
       >"$cache/apt.log" 2>&1; then
    tail -n 20 "$cache/apt.log"
    return 1
  fi
  cp -n "$root"/var/cache/apt/archives/*.deb "$archives/" 2>/dev/null || true
}
in_root() { chroot "$root" env -i PATH=/usr/bin:/bin HOME=/tmp VELKOR_INI=/tmp/velkor.ini "$@"; }
done_with_root() { umount "$root/proc"; rm -rf "$root"; root=""; }

echo "== velkor-analyze $version alone"
if fresh_root_with "$analyze_deb"; then
  installed=$(chroot "$root" dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}')
  qt=$(echo "$installed" | grep -i 'qt' || true)
  [ -z "$qt" ] || fail "installing velkor-analyze brought Qt packages:" $qt
  grep -qx velkor <<<"$installed" && fail "installing velkor-analyze brought velkor"
  out=$(in_root velkor-analyze --version) || fail "velkor-analyze --version exited with $?"
  [ "$out" = "velkor-analyze (Velkor) ${version%-*}" ] || fail "velkor-analyze --version: '$out'"
  for tone in tone.wav tone.flac; do
    json=$(in_root velkor-analyze --json "/tmp/sounds/$tone") || fail "velkor-analyze --json $tone exited with $?"
    # The same program outside the root, from the same package.
    extracted=$unpacked/velkor-analyze
    [ -d "$extracted" ] || dpkg-deb -x "$analyze_deb" "$extracted"
    expected=$(VELKOR_INI=/nonexistent "$extracted/usr/bin/velkor-analyze" --json "$sounds/$tone")
    [ "$json" = "${expected//"$sounds"//tmp/sounds}" ] || fail "velkor-analyze --json $tone in the clean root: $json; outside: $expected"
  done
  if answer=$(in_root velkor-analyze --png /tmp/tone.png /tmp/sounds/tone.wav 2>&1); then
    fail "velkor-analyze --png succeeded without the picture program"
  fi
  [[ $answer == *"velkor package"* ]] || fail "velkor-analyze --png without the picture program says: $answer"
  echo "installed $(echo "$installed" | wc -l) packages in all; ran velkor-analyze"
  done_with_root
else
  fail "apt-get install velkor-analyze in a clean $release root"
fi

echo "== velkor $version (with velkor-analyze)"
if fresh_root_with "$window_deb" "$analyze_deb"; then
  out=$(in_root velkor --version) || fail "velkor --version exited with $?"
  [ "$out" = "velkor ${version%-*}" ] || fail "velkor --version: '$out'"
  # The window runs until it is stopped: its libraries and Qt plugins are there.
  set +e
  in_root env QT_QPA_PLATFORM=offscreen timeout -s TERM 5 velkor /tmp/sounds/tone.wav >"$sounds/window.log" 2>&1
  rc=$?
  set -e
  [ $rc = 124 ] || { fail "velkor in the clean root ended with $rc before it was stopped:"; cat "$sounds/window.log"; }
  if ! answer=$(in_root velkor-analyze --png /tmp/tone.png /tmp/sounds/tone.wav 2>&1); then
    fail "velkor-analyze --png with the picture program: $answer"
  fi
  case "$(file -b "$root/tmp/tone.png" 2>/dev/null)" in PNG\ image*) ;; *) fail "velkor-analyze --png wrote no PNG picture" ;; esac
  echo "installed $(chroot "$root" dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii') packages in all; ran velkor and velkor-analyze --png"
  done_with_root
else
  fail "apt-get install velkor in a clean $release root"
fi

[ $status = 0 ] && echo "both packages install alone in a clean $release root and run"
exit $status
