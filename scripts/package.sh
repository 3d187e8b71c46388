#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the two Debian packages as a Debian build would: the distribution's
# flags (dpkg-buildflags, all hardening), installed under /usr, stripped, with
# copyright and changelog, and the same bytes from every build of one commit.
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]   (defaults build-deb/, BUILD_DIR/package/)
# BUILD_DIR is the packages' own build: configured as Debian configures it,
# and made afresh when the last commit changes.
# Writes OUT_DIR/velkor-analyze_<version>_<arch>.deb (the tool alone, no Qt) and
# OUT_DIR/velkor_<version>_<arch>.deb (the window and the tool's picture
# program) and prints their paths, one a line.
set -euo pipefail
umask 022
cd "$(dirname "$0")/.."
src=$PWD
dir=${1:-build-deb}
out=${2:-$dir/package}
packages=(velkor-analyze velkor)

# Every date in the packages is the last commit's.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"

# Qt's resource compiler writes the date into the resources it compiles, and
# a build kept from another commit would not compile them again: a new date,
# a new build.
# (Only a folder that is a build and no source tree is ever removed.)
if [ -f "$dir/CMakeCache.txt" ] && [ ! -f "$dir/CMakeLists.txt" ] &&
   [ "$(cat "$dir/source-date-epoch" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
  rm -rf "$dir"
fi
mkdir -p "$dir"
echo "$SOURCE_DATE_EPOCH" >"$dir/source-date-epoch"
log=$(realpath "$dir")/package.log
# No -Werror here: a newer compiler's new warning must not stop a package build.
if ! { cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
         -DVELKOR_BUILD_TESTS=OFF -DVELKOR_BUILD_BENCH=OFF -DVELKOR_WERROR=OFF -DVELKOR_SANITIZE=OFF \
         -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
         -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" &&
       cmake --build "$dir" -j "$(nproc)"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps and dpkg-gencontrol read debian/control and debian/changelog
# and expect each package's tree in debian/PACKAGE.
mkdir "$work/debian"
ln -s "$src/packaging/debian/control" "$src/packaging/debian/changelog" "$work/debian/"
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")

is_elf() { cmp -s -n 4 "$1" <(printf '\177ELF'); }

for package in "${packages[@]}"; do
  stage=$work/debian/$package
  DESTDIR=$stage cmake --install "$dir" --component "$package" >>"$log"
  doc=$stage/usr/share/doc/$package
  mkdir -p "$doc"
  install -m 0644 packaging/debian/copyright "$doc/copyright"
  gzip -9 -n -c packaging/debian/changelog >"$doc/changelog.Debian.gz"
  chmod 0644 "$doc/changelog.Debian.gz"
  install -D -m 0644 "packaging/debian/$package.lintian-overrides" "$stage/usr/share/lintian/overrides/$package"

  # Stripped as dh_strip strips programs: no symbols, no compiler notes.
  elves=()
  while IFS= read -r -d '' file; do
    if is_elf "$file"; then
      strip --remove-section=.comment --remove-section=.note "$file"
      elves+=("$file")
    fi
  done < <(find "$stage" -type f -print0 | LC_ALL=C sort -z)

  mkdir -p "$stage/DEBIAN"
  : >"$work/$package.substvars"
  if [ ${#elves[@]} -gt 0 ]; then
    (cd "$work" && dpkg-shlibdeps -T"$package.substvars" "${elves[@]#"$work"/}") >>"$log" 2>&1
  fi
  (cd "$work" && dpkg-gencontrol -p"$package" -P"$stage" -T"$package.substvars" -f"$work/files") >>"$log" 2>&1
  (cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
  chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

  find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$stage" "$out" >>"$log"
done

for package in "${packages[@]}"; do ls "$out/${package}"_*.deb; done
