#!/usr/bin/env bash
# Builds the Debian package from a build directory's install rules:
#   scripts/package.sh [BUILD_DIR]   (default build/; configured and built when needed)
# Writes BUILD_DIR/package/velkor_<version>_<arch>.deb and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
bash scripts/build.sh "$dir" >/dev/null
rm -rf "$dir/package"
cpack -G DEB --config "$dir/CPackConfig.cmake" -B "$dir/package" >"$dir/package.log" 2>&1 ||
  { cat "$dir/package.log" >&2; exit 1; }
ls "$dir"/package/velkor_*.deb
