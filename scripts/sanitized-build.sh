# Sourced by scripts/fuzz.sh and scripts/sanitize.sh: configures ./build-fuzz, the Qt-free
# libraries and their tests built by clang with AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage, so that the fuzz targets and the sanitized tests share one build of
# every library. -O1 with line tables: quick to build, fast enough to fuzz, readable stack traces.
# Arguments go to cmake's configure step.
configure_sanitized_build() {
  local launcher=()
  if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DFLOQUIST_FUZZ=ON -DFLOQUIST_GUI=OFF \
    -DFLOQUIST_BENCH=OFF "${launcher[@]}" "$@" >/dev/null
}
# Two compile jobs at most, on a machine that others share.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
