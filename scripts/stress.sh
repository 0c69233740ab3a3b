#!/bin/bash
# Kills a game that saves without end KILLS times (1000 by default) at random
# moments, with SIGKILL while it plays and while SIGTERM's save is under way,
# and checks after each kill that every saved file is whole and that the next
# start leaves no temporary file. The test suite runs the same test with 100.
#
#   scripts/stress.sh [KILLS] [SEED]     (a random seed when none is given)
#
# Uses the build of scripts/test.sh (build-asan), or BUILD_DIR; builds what
# it needs there.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
seed=${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
build=${BUILD_DIR:-build-asan}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCORVANT_SANITIZE=ON -DCORVANT_BENCH=ON -DCORVANT_WERROR=ON >/dev/null
fi
cmake --build "$build" --target corvant_stress_tests
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy CORVANT_NO_DIALOGS=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "kills: $kills, seed: $seed (replay: scripts/stress.sh $kills $seed)"
start=$SECONDS
CORVANT_STRESS_KILLS=$kills CORVANT_STRESS_SEED=$seed "$build/tests/stress/corvant_stress_tests" \
  --gtest_filter='SaveUnderKill.*'
echo "wall time: $((SECONDS - start)) s"
