#!/bin/bash
# Builds the runtime at build/corvant (and the tests and benchmarks). Extra
# arguments go to CMake; warnings stay warnings unless they ask otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANT_WERROR=OFF "$@" >/dev/null
cmake --build build
