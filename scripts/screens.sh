#!/usr/bin/env bash
# Draws every screen a person reaches in the app, walked on the sample server, at scale 2
# into a folder (one PNG per screen, "<group>-<nn>-<screen>.png"), and the contact sheets of
# them into docs/screens (one per group; docs/screens.md shows them). Installs what it needs
# first. CI builds the tour and walks two of its groups twice (screen_tour_draws_alike_twice).
#
#   ./scripts/screens.sh [FOLDER]     FOLDER defaults to build/screens
set -euo pipefail
caller="$PWD"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLANZHI_UNITY=ON
cmake --build build/release --target lanzhi-screen-tour

cd "$caller"
folder="${1:-$root/build/screens}"
mkdir -p "$folder" "$root/docs/screens"
rm -f "$folder"/*.png
LANZHI_SCREENS="$folder" LANZHI_SCREEN_SHEETS="$root/docs/screens" "$root/build/release/tests/lanzhi-screen-tour"
echo "screens.sh: $(ls "$folder"/*.png | wc -l) screens in $folder, contact sheets in docs/screens"
