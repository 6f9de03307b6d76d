#!/usr/bin/env bash
# Builds every fuzz target with clang in ./build-fuzz (Qt-free) and runs each for a short
# while on its seed corpus, so that a target that no longer builds or finds a crash fails the
# run. FUZZ_SECONDS sets the time per target (20 by default).
#
# The limits are set so that a busy machine cannot fail the run by chance: libFuzzer's
# -timeout counts wall time per input, and an input that takes milliseconds can take seconds
# while other jobs hold both cores, so an input fails only after 120 s (a real hang still
# does); memory is capped at 2 GB, far above what any target needs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
source scripts/sanitized-build.sh
configure_sanitized_build
targets=(record_reader_fuzz:record number_text_fuzz:number data_file_fuzz:data
  grid_calc_fuzz:grid tree_calc_fuzz:tree network_file_fuzz:network)
names=()
for t in "${targets[@]}"; do names+=("${t%%:*}"); done
cmake --build build-fuzz --target "${names[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
  name="${t%%:*}" corpus="fuzz/corpus/${t##*:}"
  echo "Fuzzing $name for ${seconds}s on $corpus"
  mkdir -p "$work/$name"
  # New inputs go to the scratch folder; the seed corpus in the tree stays as it is.
  if ! build-fuzz/fuzz/"$name" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$name/" "$work/$name" "$corpus" >"$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log"
    # Keep the input that failed, so that it can be run again.
    mkdir -p build-fuzz/artifacts
    cp "$work/$name"/crash-* "$work/$name"/timeout-* "$work/$name"/oom-* \
      "$work/$name"/leak-* build-fuzz/artifacts/ 2>/dev/null || true
    echo "fuzz target $name failed; its input is kept in build-fuzz/artifacts/" >&2
    exit 1
  fi
  grep -E "^Done|#[0-9]+ +DONE" "$work/$name.log" | tail -n 1 || true
done
