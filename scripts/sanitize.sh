#!/usr/bin/env bash
# Builds the Qt-free libraries and their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs those tests, so that a memory fault, a leak or undefined
# behaviour in a calculation, a file reader, a report or a command-line runner fails the run.
# The build is ./build-fuzz, which the fuzz targets share (scripts/fuzz.sh builds the
# libraries first in CI, so this adds only the tests). The window tests stay in the normal
# build (scripts/test.sh). Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitized-build.sh
configure_sanitized_build "$@"
cmake --build build-fuzz
# Any report stops the test that made it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-fuzz --output-on-failure -j 2
