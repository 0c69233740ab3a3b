#!/bin/bash
# Builds and runs the whole test suite twice: as shipped, then with
# AddressSanitizer and UndefinedBehaviorSanitizer. Both builds treat warnings
# as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy CORVANT_NO_DIALOGS=1
jobs=$(nproc)
# Each phase prints the seconds since the start, so a slow run shows where its
# time went.
phase() { echo "== $1 (at ${SECONDS}s)"; }

phase "layers"
python3 scripts/check-layers.py
phase "build"
bash scripts/build.sh -DCORVANT_WERROR=ON
phase "tests"
ctest --test-dir build --output-on-failure -j "$jobs"

phase "sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANT_SANITIZE=ON -DCORVANT_BENCH=OFF -DCORVANT_WERROR=ON >/dev/null
cmake --build build-asan
phase "sanitizer tests"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"
phase "done"
