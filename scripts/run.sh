#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts Velkor. Arguments go to the program
# (for example a wave file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -x build/src/shell/velkor ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. To analyse a file without a window use:"
    echo "  build/tools/velkor-analyze FILE.wav"
    exit 1
  fi
  exec build/src/shell/velkor "$@"
fi
echo "The desktop program is not built yet; the analyzer without a window is:"
echo "  build/tools/velkor-analyze FILE.wav"
