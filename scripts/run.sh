#!/usr/bin/env bash
# Installs what is needed, builds the app and runs it. Extra arguments go to the app, which
# runs in the caller's folder (so `--screenshot screen.png` lands there).
set -euo pipefail
caller="$PWD"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target lanzhi
cd "$caller"
exec "$root/build/release/lanzhi" "$@"
