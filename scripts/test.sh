#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer test build and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Unity batches, line tables only (enough for sanitizer reports) and no benchmarks keep the
# clean build cheap; scripts/check-build.sh compiles every file on its own. Clang compiles the
# sanitized build in well under half GCC's time (GCC spends most of it on the undefined-behaviour
# checks); the app's own build and the check build stay on GCC, so both compilers see every file.
# A tree configured for another compiler starts afresh (CMake would drop the options below).
if [ -f build/test/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build/test/CMakeCache.txt; then
  rm -rf build/test/CMakeCache.txt build/test/CMakeFiles
fi
cmake -S . -B build/test -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DLANZHI_SANITIZE=ON -DLANZHI_WERROR=ON -DLANZHI_UNITY=ON -DLANZHI_BENCH=OFF
cmake --build build/test
cd build/test
ctest --output-on-failure -j"$(nproc)" --timeout 300
