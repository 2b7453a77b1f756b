#!/usr/bin/env bash
# Installs what is needed, builds the app and runs it. Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target lanzhi
exec ./build/release/lanzhi "$@"
