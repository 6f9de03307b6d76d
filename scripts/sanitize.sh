#!/usr/bin/env bash
# Builds the Qt-free libraries and their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in ./build-asan-core and runs those tests, so that a memory fault
# or undefined behaviour in a calculation, a file reader or a report fails the run. The window
# tests stay in the normal build (scripts/test.sh). Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-asan-core -G Ninja -DFLOQUIST_SANITIZE=ON -DFLOQUIST_GUI=OFF \
  -DFLOQUIST_BENCH=OFF "${launcher[@]}" "$@" >/dev/null
cmake --build build-asan-core
# Any report stops the test that made it; leaks are reported as well.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan-core --output-on-failure -j "$(nproc)"
