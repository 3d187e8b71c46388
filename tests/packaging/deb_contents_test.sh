#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the two Debian packages hold, checked as the archive's tools would:
# lintian finds no error and no warning; every program is hardened as
# dpkg-buildflags asks (PIE, stack protector, checked functions, read-only
# relocations bound at start) and stripped of symbols and compiler notes;
# the Debian papers are there; velkor-analyze needs no Qt; the picture
# program is where velkor-analyze(1) says it is.
#   deb_contents_test.sh PACKAGE_DIR
set -euo pipefail
debs=$(realpath "$1")
status=0
fail() { echo "FAIL: $*"; status=1; }
command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (scripts/deps.sh installs it)"; exit 1; }

analyze_deb=$(ls "$debs"/velkor-analyze_*.deb)
window_deb=$(ls "$debs"/velkor_*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# lintian says "running with root privileges is not recommended" when root.
if ! report=$(lintian --fail-on error,warning "$analyze_deb" "$window_deb" 2>&1) ||
   grep -q '^[EW]: ' <<<"$report"; then
  fail "lintian:"
  echo "$report"
fi

for deb in "$analyze_deb" "$window_deb"; do
  package=$(dpkg-deb -f "$deb" Package)
  tree=$work/$package
  dpkg-deb -x "$deb" "$tree"
  doc=$tree/usr/share/doc/$package
  head -n 1 "$doc/copyright" 2>/dev/null | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$package: no machine-readable /usr/share/doc/$package/copyright"
  grep -q '^License: GPL-3+$' "$doc/copyright" 2>/dev/null || fail "$package: the copyright file names no GPL-3+"
  zcat "$doc/changelog.Debian.gz" 2>/dev/null | head -n 1 | grep -q "^velkor ($(dpkg-deb -f "$deb" Version))" ||
    fail "$package: changelog.Debian.gz does not start with this version"

  while IFS= read -r -d '' program; do
    cmp -s -n 4 "$program" <(printf '\177ELF') || continue
    name=${program#"$tree"}
    header=$(readelf --file-header --program-headers --dynamic --sections --wide "$program")
    symbols=$(readelf --dyn-syms --wide "$program")
    grep -q 'Type:.*DYN' <<<"$header" || fail "$name is no position-independent executable"
    grep -q 'GNU_RELRO' <<<"$header" || fail "$name has no read-only relocations (-z relro)"
    grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$header" || fail "$name binds late (no -z now)"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name has no stack protector"
    grep -Eq '__[a-z_]+_chk@' <<<"$symbols" || fail "$name calls no checked functions (_FORTIFY_SOURCE)"
    for section in .comment .note .symtab .debug_info; do
      grep -q " ${section//./\\.} " <<<"$header" && fail "$name keeps its $section section"
    done
    needed=$(readelf --dynamic "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    if [ "$package" = velkor-analyze ] && grep -qi 'qt' <<<"$needed"; then fail "$name links Qt:" $needed; fi
  done < <(find "$tree" -type f -print0)
done

field() { dpkg-deb -f "$1" "$2"; }
case "$(field "$analyze_deb" Depends)" in *qt* | *velkor*) fail "velkor-analyze depends on $(field "$analyze_deb" Depends)" ;; esac
case "$(field "$window_deb" Depends)" in
  *"velkor-analyze (= $(field "$analyze_deb" Version))"*) ;;
  *) fail "velkor does not depend on this velkor-analyze: $(field "$window_deb" Depends)" ;;
esac

# The manual page names the picture program where the velkor package puts it.
picture=$(zcat "$work/velkor-analyze/usr/share/man/man1/velkor-analyze.1.gz" |
          grep -o '/[^ ,]*/velkor\\-analyze\\-picture' | sed 's/\\-/-/g' | sort -u)
[ -n "$picture" ] || fail "velkor-analyze(1) names no picture program"
for path in $picture; do
  [ -x "$work/velkor$path" ] || fail "velkor-analyze(1) names $path, which the velkor package does not install"
done
[ -e "$work/velkor-analyze/usr/libexec" ] && fail "velkor-analyze holds the picture program, which needs Qt"

[ $status = 0 ] && echo "lintian: clean; both packages hardened, stripped, with copyright and changelog"
exit $status
