#!/usr/bin/env bash
# Configures and builds Floquist in ./build (extra arguments go to cmake's configure step).
# ccache, when installed, keeps rebuilds short; CCACHE_DISABLE=1 builds without it, as CI does
# (a new build folder then precompiles the headers, see FLOQUIST_PCH).
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build build
