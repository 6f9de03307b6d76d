#!/usr/bin/env bash
# Builds every fuzz target with clang in ./build-fuzz (Qt-free) and runs each for a short
# while on its seed corpus, so that a target that no longer builds or finds a crash fails the
# run. FUZZ_SECONDS sets the time per target (20 by default); FUZZ_JOBS how many targets run
# at once (2 by default: a target is one process on one core, so on a 2-core machine two run
# side by side, each for its whole time). Extra arguments go to cmake's configure step.
#
# The limits are set so that a busy machine cannot fail the run by chance: libFuzzer's
# -timeout counts wall time per input, and an input that takes milliseconds can take seconds
# while other jobs hold both cores, so an input fails only after 120 s (a real hang still
# does); memory is capped at 2 GB, far above what any target needs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
at_once="${FUZZ_JOBS:-2}"
source scripts/sanitized-build.sh
configure_sanitized_build "$@"
targets=(record_reader_fuzz:record number_text_fuzz:number data_file_fuzz:data
  grid_calc_fuzz:grid tree_calc_fuzz:tree network_file_fuzz:network)
names=()
for t in "${targets[@]}"; do names+=("${t%%:*}"); done
cmake --build build-fuzz --target "${names[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Runs one target on its seeds; new inputs go to a scratch folder, the seed corpus in the tree
# stays as it is.
fuzz_target() {
  local name="$1" corpus="$2"
  mkdir -p "$work/$name"
  build-fuzz/fuzz/"$name" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$name/" "$work/$name" "$corpus" >"$work/$name.log" 2>&1
}

# Waits for the targets running, then fails the run on the first that failed, keeping the
# input that failed so that it can be run again.
running=() pids=()
finish_running() {
  local i failed=()
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${running[$i]}")
  done
  for name in "${running[@]}"; do
    if [[ " ${failed[*]} " == *" $name "* ]]; then
      tail -n 60 "$work/$name.log"
      mkdir -p build-fuzz/artifacts
      cp "$work/$name"/crash-* "$work/$name"/timeout-* "$work/$name"/oom-* \
        "$work/$name"/leak-* build-fuzz/artifacts/ 2>/dev/null || true
      echo "fuzz target $name failed; its input is kept in build-fuzz/artifacts/" >&2
      exit 1
    fi
    echo "$name: $(grep -E "^Done|#[0-9]+ +DONE" "$work/$name.log" | tail -n 1 || true)"
  done
  running=() pids=()
}

for t in "${targets[@]}"; do
  name="${t%%:*}" corpus="fuzz/corpus/${t##*:}"
  echo "Fuzzing $name for ${seconds}s on $corpus"
  fuzz_target "$name" "$corpus" &
  running+=("$name") pids+=("$!")
  if ((${#pids[@]} >= at_once)); then finish_running; fi
done
finish_running
