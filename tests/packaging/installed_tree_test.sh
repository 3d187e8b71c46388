#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into an empty prefix puts exactly the listed files in place,
# and what it installs holds together: the validators accept the desktop entry
# and the metainfo without a warning, each theme icon has its folder's size,
# what the entry and the metainfo name is installed, and the programs run.
# scripts/uninstall.sh then leaves the prefix empty.
#   installed_tree_test.sh BUILD_DIR LIST_FILE
set -euo pipefail
build=$1 list=$2
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
root=$(mktemp -d)
# The install overwrites the build's record of the user's own install.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp "$manifest" "$root/manifest"
restore() {
  if [ -f "$root/manifest" ]; then cp "$root/manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$root"
}
trap restore EXIT
prefix=$root/usr
status=0
fail() { echo "FAIL: $*"; status=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if ! difference=$(diff <(LC_ALL=C sort "$list") <(echo "$installed")); then
  fail "installed files differ from $(basename "$list") (< listed only, > installed only):"
  echo "$difference"
fi

desktop=$prefix/share/applications/org.velkor.velkor.desktop
metainfo=$(echo "$prefix"/share/metainfo/*.metainfo.xml)
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi
if ! out=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1); then
  fail "appstreamcli validate: $out"
fi

# Every type the entry opens is one the MIME database knows once our own
# package file is installed beside the system's, and files of the three types
# we add are told by their contents alone.
mime=$root/data/mime
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$prefix"/share/mime/packages/*.xml "$mime/packages/"
if ! out=$(XDG_DATA_DIRS=$root/data update-mime-database "$mime" 2>&1) || [ -n "$out" ]; then fail "update-mime-database: $out"; fi
for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
  grep -qx "$type" "$mime/types" || fail "MimeType=$type is no type of the MIME database"
done
sox -n -r 8000 -b 16 -c 1 -t w64 "$root/w64-sound" synth 0.1 sine 440
printf 'RF64\377\377\377\377WAVEds64' >"$root/rf64-sound"
printf 'caff\0\1\0\0desc' >"$root/caf-sound"
for sample in w64:audio/x-w64 rf64:audio/x-rf64 caf:audio/x-caf; do
  file=$root/${sample%%:*}-sound
  type=$(XDG_DATA_HOME=$root/data XDG_DATA_DIRS=$root/data gio info -a standard::content-type "$file" |
         sed -n 's/^ *standard::content-type: //p')
  [ "$type" = "${sample#*:}" ] || fail "a ${sample%%:*} file is taken for '$type'"
  grep -q "^50:${sample#*:}:\*\.${sample%%:*}\$" "$mime/globs2" || fail "no glob *.${sample%%:*} for ${sample#*:}"
done

for png in "$prefix"/share/icons/hicolor/*x*/apps/*.png; do
  folder=$(basename "$(dirname "$(dirname "$png")")")
  size=$(identify -format '%wx%h' "$png")
  [ "$size" = "$folder" ] || fail "${png#"$prefix"/} is $size"
done

# What the desktop entry and the metainfo point at.
entry() { sed -n "s/^$1=//p" "$desktop"; }
exec_program=$(entry Exec | awk '{print $1}')
[ -x "$prefix/bin/$exec_program" ] || fail "Exec=$exec_program is not an installed program"
entry Exec | grep -q '%[fF]' || fail "Exec= does not take a file (%f)"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$(entry Icon).svg" ] || fail "Icon=$(entry Icon) has no scalable icon"
case "$(entry MimeType)" in audio/x-wav\;*) ;; *) fail "MimeType= does not start with audio/x-wav" ;; esac
mediatypes=$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo" | LC_ALL=C sort)
[ "$mediatypes" = "$(entry MimeType | tr ';' '\n' | grep . | LC_ALL=C sort)" ] ||
  fail "the metainfo's media types differ from the desktop entry's MimeType="
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ "$launchable" = "$(basename "$desktop")" ] || fail "the metainfo launches '$launchable'"
for binary in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
  [ -x "$prefix/bin/$binary" ] || fail "the metainfo provides $binary, which is not installed"
done

# The installed programs run, and every file names the same version.
version=$("$prefix/bin/velkor" --version | awk '{print $2}')
[ -n "$version" ] || fail "velkor --version printed no version"
[ "$("$prefix/bin/velkor-analyze" --version)" = "velkor-analyze (Velkor) $version" ] ||
  fail "velkor-analyze --version: $("$prefix/bin/velkor-analyze" --version)"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
for page in "$prefix"/share/man/man1/*.1.gz; do
  zcat "$page" | grep -q "^\.TH .* \"Velkor $version\"" || fail "$(basename "$page") is not of version $version"
done

bash "$scripts/uninstall.sh" "$prefix" >/dev/null
left=$(cd "$root" && find usr -mindepth 1)
[ -z "$left" ] || fail "left behind by scripts/uninstall.sh:" $left

[ $status = 0 ] && echo "installed $(echo "$installed" | wc -l) files, all as expected, and removed them again"
exit $status
