#!/bin/bash
# Runs the fuzz targets with libFuzzer: scripts/fuzz.sh [TARGET|all] [SECONDS]
# (default: all, 5 seconds each). Builds the clang build folder first when
# needed (build-fuzz/, or $CORVANT_FUZZ_BUILD). Each target starts from its
# committed seeds in fuzz/corpus/<target>/; the inputs it finds on the way go
# to a scratch corpus in the build folder, never into fuzz/corpus. Prints the
# executions and the coverage of each target, and fails when a target does
# not build, crashes, leaks, hangs or runs out of memory; the input that did
# it is kept in the build folder's fuzz-artifacts/ and named in the output.
set -euo pipefail
cd "$(dirname "$0")/.."

which=${1:-all}
seconds=${2:-5}
build=${CORVANT_FUZZ_BUILD:-build-fuzz}
# The one list of targets is the build's.
read -r -a targets <<<"$(sed -n 's/^set(CORVANT_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)"
if [ "$which" != all ]; then
  if [[ " ${targets[*]} " != *" $which "* ]]; then
    echo "unknown fuzz target '$which'; the targets: ${targets[*]}" >&2
    exit 2
  fi
  targets=("$which")
fi
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [TARGET|all] [SECONDS]" >&2
  exit 2
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCORVANT_FUZZ=ON -DCORVANT_TESTS=OFF -DCORVANT_BENCH=OFF \
    -DCORVANT_WERROR=ON >/dev/null
fi
cmake --build "$build" --target corvant_fuzz

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
  scratch="$build/fuzz-corpus/$t"
  artifacts="$build/fuzz-artifacts"
  log="$build/fuzz-logs/$t.log"
  mkdir -p "$scratch" "$artifacts" "$(dirname "$log")"
  status=0
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$t-" "$scratch" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $t: ${runs:-?} executions in ${seconds}s, ${cov:-no coverage line}"
  else
    echo "fuzz $t: FAILED (exit $status) after ${runs:-?} executions; log $log" >&2
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)|runtime error' "$log" >&2 || tail -n 30 "$log" >&2
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
