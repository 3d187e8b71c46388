#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the two Debian packages on this machine as a user would, runs both
# programs from their installed paths (velkor once under Xvfb), checks that the file manager's MIME
# cache offers Velkor for WAV files, then purges the packages and checks that
# nothing of them is left behind.
#   package_install_test.sh PACKAGE_DIR BUILD_DIR
# PACKAGE_DIR holds the .deb files of scripts/package.sh.
# Needs root (or password-less sudo); skipped otherwise. Refuses to run when a
# velkor package is installed already, rather than replace and remove it.
set -euo pipefail
debs=$(realpath "$1") build=$(realpath "$2")
analyze_deb=$(ls "$debs"/velkor-analyze_*.deb)
window_deb=$(ls "$debs"/velkor_*.deb)
here=$(cd "$(dirname "$0")" && pwd)
list=$here/../../packaging/installed_files.txt
status=0
fail() { echo "FAIL: $*"; status=1; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then SUDO="sudo"; else echo "skipped: installing a package needs root"; exit 0; fi
fi
for package in velkor velkor-analyze; do
  if dpkg-query -W -f='${Status}' $package 2>/dev/null | grep -q "ok installed"; then
    echo "FAIL: the $package package is installed on this machine already; remove it (apt remove $package) to run this test"
    exit 1
  fi
done

# dpkg gives up at once while another package tool holds its lock; wait instead.
run_dpkg() {
  local out
  for _ in $(seq 180); do
    if out=$($SUDO dpkg "$@" 2>&1); then return 0; fi
    case "$out" in *lock*) sleep 5 ;; *) echo "$out"; return 1 ;; esac
  done
  echo "$out"
  return 1
}

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then run_dpkg --purge velkor velkor-analyze >/dev/null || echo "FAIL: could not purge the packages"; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The packages: between them the listed files under /usr (besides each one's
# Debian papers), and their own control fields.
contents() { dpkg-deb -c "$analyze_deb"; dpkg-deb -c "$window_deb"; }
mapfile -t paths < <(contents | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | LC_ALL=C sort -u)
files=$(contents | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' |
        grep -Ev '^share/doc/velkor(-analyze)?/(copyright|changelog\.Debian\.gz)$|^share/lintian/overrides/' | LC_ALL=C sort)
if ! difference=$(diff <(LC_ALL=C sort "$list") <(echo "$files")); then
  fail "package files differ from installed_files.txt (< listed only, > in the packages only):"
  echo "$difference"
fi
field() { dpkg-deb -f "$1" "$2"; }
version=$(field "$window_deb" Version)
[ "$(field "$analyze_deb" Version)" = "$version" ] || fail "the packages' versions differ"
case "$(field "$window_deb" Depends)" in *libqt6widgets6*) ;; *) fail "velkor's Depends lacks the Qt libraries: $(field "$window_deb" Depends)" ;; esac
case "$(field "$analyze_deb" Depends)" in *qt*) fail "velkor-analyze depends on Qt: $(field "$analyze_deb" Depends)" ;; esac
for deb in "$analyze_deb" "$window_deb"; do
  case "$(field "$deb" Maintainer)" in "Velkor developers"*) ;; *) fail "Maintainer: $(field "$deb" Maintainer)" ;; esac
  [ "$(field "$deb" Description | wc -l)" -gt 2 ] || fail "$(basename "$deb"): no long description"
done

existing_dirs=()
for p in "${paths[@]}"; do [ -d "$p" ] && existing_dirs+=("$p"); done

run_dpkg -i "$analyze_deb" "$window_deb" >/dev/null || { fail "dpkg -i the packages"; exit 1; }
installed=1
for package in velkor velkor-analyze; do
  dpkg-query -W -f='${Status}' $package | grep -q "install ok installed" || fail "dpkg does not list $package as installed"
done

out=$(/usr/bin/velkor --version) || fail "velkor --version exited with $?"
[ "$out" = "velkor ${version%-*}" ] || fail "velkor --version: '$out', the package is $version"

bash "$here/../../scripts/gui_smoke.sh" /usr/bin/velkor || fail "the installed velkor did not start and end cleanly"

# A wave file and one the decoder reads: the package brings what both need.
export VELKOR_INI=$work/absent.ini
for tone in tone.wav tone.flac; do
  sox -n -r 11025 -b 16 -c 1 "$work/$tone" synth 1 sine 1000
  json=$(/usr/bin/velkor-analyze --json "$work/$tone") || fail "velkor-analyze --json $tone exited with $?"
  expected=$("$build/tools/velkor-analyze" --json "$work/$tone")
  [ "$json" = "$expected" ] || fail "installed velkor-analyze: $json; the build: $expected"
done

if command -v man >/dev/null; then
  for page in velkor velkor-analyze; do
    where=$(man -w "$page" 2>/dev/null || true)
    [ "$where" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page: '$where'"
  done
fi
# desktop-file-utils' trigger rebuilds this cache: it is what offers "Open with".
cache=/usr/share/applications/mimeinfo.cache
if command -v update-desktop-database >/dev/null; then
  for type in $(sed -n 's/^MimeType=//p' /usr/share/applications/org.velkor.velkor.desktop | tr ';' ' '); do
    grep -q "^$type=.*org\.velkor\.velkor\.desktop" "$cache" || fail "$cache offers no org.velkor.velkor.desktop for $type"
  done
fi

run_dpkg --purge velkor velkor-analyze >/dev/null || fail "dpkg --purge velkor velkor-analyze"
installed=0
for package in velkor velkor-analyze; do
  if dpkg-query -W -f='${Status}' $package 2>/dev/null | grep -q "ok installed"; then fail "$package still installed"; fi
done
for p in "${paths[@]}"; do
  [ -e "$p" ] || continue
  keep=0
  for d in "${existing_dirs[@]}"; do [ "$p" = "$d" ] && keep=1; done
  [ $keep = 1 ] || fail "left behind: $p"
done
if [ -f "$cache" ] && grep -q 'velkor\.desktop' "$cache"; then fail "$cache still names org.velkor.velkor.desktop"; fi

[ $status = 0 ] && echo "velkor and velkor-analyze $version: installed, ran and removed without a trace"
exit $status
