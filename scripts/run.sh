#!/usr/bin/env bash
# Installs what is missing, builds, and starts Floquist in ./run (which holds Logo.gif and
# Default.ini, read from the current directory).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target floquist
mkdir -p run
[ -f run/Logo.gif ] || cp assets/Logo.gif run/Logo.gif
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Start Floquist under a virtual X server instead:"
  echo "  cd run && xvfb-run -a -s '-screen 0 1920x1080x24' ../build/app/floquist"
  exit 1
fi
cd run && exec ../build/app/floquist "$@"
