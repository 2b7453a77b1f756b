#!/usr/bin/env bash
# Compiles every file on its own (no unity batches), with the tests and the benchmarks:
# catches a missing include or a clash of file-local names that a batch would hide. Run it
# before landing a change that adds files; CI runs the cheaper batched test build. Unoptimised
# and without debug information, so it costs little and GCC's optimiser warns of nothing false.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g0 \
  -DLANZHI_WERROR=ON -DLANZHI_UNITY=OFF -DLANZHI_BENCH=ON
cmake --build build/check
