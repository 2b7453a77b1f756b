#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer test build and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLANZHI_SANITIZE=ON -DLANZHI_WERROR=ON
cmake --build build/test
cd build/test
ctest --output-on-failure -j"$(nproc)" --timeout 300
