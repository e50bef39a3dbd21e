#!/usr/bin/env bash
# Builds the fuzz targets of the file readers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time on a copy of its committed seeds.
# Usage: fuzz.sh BUILD_DIR [SECONDS]   (SECONDS for each target, 60 unless given)
#
# Prints one line a target: its executions and the coverage it reached (libFuzzer's cov and ft).
# Fails when any target crashed, leaked, hung or ran out of memory; the input that did it is left
# in BUILD_DIR/findings/ and named, with the target's whole output beside it in BUILD_DIR/logs/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(mkdir -p "$1" && cd "$1" && pwd)"
seconds="${2:-60}"

# Debug, so Qt's own checks of positions and sizes stay on; -O1 keeps the runs fast.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DRADU2_FUZZ=ON -DRADU2_TESTS=OFF -DRADU2_BENCH=OFF \
  -DRADU2_WERROR=ON >/dev/null
cmake --build "$build" --target fuzz_targets --parallel "$(nproc)"

# The sanitizers stop at the first fault, so libFuzzer keeps the input that caused it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

mkdir -p "$build/findings" "$build/logs"

# One target for its whole time, on a fresh copy of its seeds (the fuzzer adds what it finds to
# the corpus it runs on, never to the seeds); its exit status is left beside its log.
fuzz_one() {
  local program="$1" target="$2"
  local corpus="$build/corpus/$target" log="$build/logs/$target.log" status=0
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp -r "$root/fuzz/corpus/$target/." "$corpus/"
  local dict=()
  if [ -f "$root/fuzz/dict/$target.dict" ]; then
    dict=("-dict=$root/fuzz/dict/$target.dict")
  fi
  "$program" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    >"$log" 2>&1 || status=$?
  echo "$status" >"$log.status"
}

# Each target is one process on one core: as many run side by side as there are cores, each for
# its whole time.
targets=()
for program in "$build"/fuzz/fuzz_*; do
  if [ ! -f "$program" ] || [ ! -x "$program" ]; then
    continue
  fi
  target="${program##*/fuzz_}"
  targets+=("$target")
  rm -f "$build/logs/$target.log.status"
  while [ "$(jobs -pr | wc -l)" -ge "$(nproc)" ]; do
    wait -n || true
  done
  fuzz_one "$program" "$target" &
done
wait

failed=()
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  status="$(cat "$log.status" 2>/dev/null || echo "none")"
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  progress="$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$progress")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$progress")"
  summary="$target: ${executions:-?} executions, cov ${cov:-?}, ft ${ft:-?}"
  if [ "$status" = "0" ]; then
    echo "$summary"
    continue
  fi
  finding="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)"
  echo "$summary: FAILED (exit $status), input ${finding:-not written}, output $log"
  grep -E -A 30 '^==[0-9]+==ERROR|runtime error|Property failed|ALARM|out-of-memory' "$log" |
    head -n 40 || true
  failed+=("$target")
done

if [ ${#targets[@]} -eq 0 ]; then
  echo "No fuzz target was built in $build/fuzz"
  exit 1
fi
if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}"
  exit 1
fi
