#!/usr/bin/env bash
# The program asked to end while a worker decodes its camera picture ends cleanly: the decode
# is stopped, and nothing it hands back outlives what it refers to (the sanitizers watch).
#   exit_test.sh LANZHI COSTLY_PICTURE_WRITER
set -euo pipefail
program=$1
writer=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$writer" "$scratch/camera.jpg"
start=$(date +%s%N)
status=0
LANZHI_DATA_DIR="$scratch/data" LANZHI_SETTINGS="$scratch/no-settings.json" \
  LANZHI_API_BASE_URL=http://127.0.0.1:9/api/ LANZHI_CAMERA_PICTURE="$scratch/camera.jpg" \
  "$program" --headless-once >"$scratch/out" 2>"$scratch/err" || status=$?
end=$(date +%s%N)
echo "ended with $status after $(( (end - start) / 1000000 )) ms"
if [ "$status" -ne 0 ] || grep -q "Sanitizer" "$scratch/err"; then
  cat "$scratch/out" "$scratch/err"
  exit 1
fi
