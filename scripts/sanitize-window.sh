#!/usr/bin/env bash
# The network window's tests under AddressSanitizer and UndefinedBehaviorSanitizer: builds them
# in ./build-asan-window (clang or gcc, -O1 with line tables, -g1) and runs them offscreen. A
# scheduled check, not part of .ci/run: building the windows a second time with the
# sanitizers would add more than CI's time allows (see the README, "Sanitizers and fuzzing").
# LeakSanitizer's reports from allocations that Qt and the system libraries it loads keep
# until the process ends are suppressed by scripts/lsan-qt.supp, which names only libraries
# outside this project; a leak in the project's own code fails the run. Extra arguments go to
# cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-asan-window -G Ninja -DFLOQUIST_SANITIZE=ON -DFLOQUIST_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" "${launcher[@]}" "$@" \
  >/dev/null
CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-2}" \
  cmake --build build-asan-window --target network_window_tests
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-qt.supp:print_suppressions=0"
build-asan-window/network/network_window_tests
