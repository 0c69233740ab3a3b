#!/bin/bash
# Builds everything once, with AddressSanitizer and UndefinedBehaviorSanitizer
# and warnings as errors, and runs the whole test suite on that build; then
# two small builds of their own: the code with threads under ThreadSanitizer,
# and the fuzz targets under libFuzzer for a few seconds each.
#
# One build of everything, not a plain one and a sanitized one: the tests are
# the same, and a second build doubled the time of every run. -O1 is what the
# sanitizers are meant to run at, and line tables (-g1) are all their reports
# need; full debug information and -O2 made the test files three times slower
# to compile. Assertions stay on. The benchmarks are compiled so they keep
# building, but not run: timings under a sanitizer mean nothing.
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
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCORVANT_SANITIZE=ON -DCORVANT_BENCH=ON -DCORVANT_WERROR=ON >/dev/null
cmake --build build-asan
phase "demo check"
# The demo is what authors copy from: it must check clean.
build-asan/corvant-check examples/demo
phase "tests"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"
phase "threads"
# The code with threads of its own, the server and the web client, once more
# under ThreadSanitizer. Its build holds nothing else: the server, its tests
# and the web client's (see tests/CMakeLists.txt). A report fails the test:
# a test program halts, and a server halts and the test that started it
# fails with the report (tests/server/serverprocess). The suppressions are
# for reports inside libraries built without the sanitizer, each explained.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCORVANT_TSAN=ON -DCORVANT_BENCH=OFF -DCORVANT_WERROR=ON >/dev/null
cmake --build build-tsan --target corvant_server_tests corvant_http_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan/suppressions.txt" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L '^(server|online)$'
phase "fuzz"
# Each fuzz target briefly with libFuzzer, in its own clang build (only the
# sources the targets reach): a target that no longer builds, or crashes
# within seconds, fails here. The committed corpora also ran above, as the
# tests labelled "fuzz", under this build's sanitizers.
bash scripts/fuzz.sh all 3
phase "done"
