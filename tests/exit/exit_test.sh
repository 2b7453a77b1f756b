#!/usr/bin/env bash
# The program asked to end while a worker decodes its camera picture ends cleanly and soon: the
# decode is stopped wherever it is (it looks at its stop every few milliseconds of work), and
# nothing it hands back outlives what it refers to (the sanitizers watch).
#   exit_test.sh LANZHI COSTLY_PICTURE_WRITER
# Bounds under the sanitizers, several times what a run takes here: the whole of a start and
# end while the costly JPEG is decoded (a decode left to run on takes 3.5-5 s), and the time
# from SIGTERM to the end, whenever it comes, on each costly picture.
set -euo pipefail
program=$1
writer=$2
most_ms_once=${LANZHI_EXIT_MOST_MS_ONCE:-2000}
most_ms_after_term=${LANZHI_EXIT_MOST_MS_AFTER_TERM:-1000}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LANZHI_DATA_DIR="$scratch/data" LANZHI_SETTINGS="$scratch/no-settings.json" \
  LANZHI_API_BASE_URL=http://127.0.0.1:9/api/

ms() { echo $(( $(date +%s%N) / 1000000 )); }
fail() {
  echo "$1"
  cat "$scratch/out" "$scratch/err"
  exit 1
}
clean() { [ "$1" -eq 0 ] && ! grep -q "Sanitizer" "$scratch/err"; }

for kind in jpeg profiles blocks; do
  "$writer" "$scratch/camera-$kind" "$kind"
done

start=$(ms)
status=0
LANZHI_CAMERA_PICTURE="$scratch/camera-jpeg" "$program" --headless-once >"$scratch/out" 2>"$scratch/err" || status=$?
took=$(( $(ms) - start ))
echo "--headless-once ended with $status after $took ms"
clean "$status" || fail "it did not end cleanly"
[ "$took" -le "$most_ms_once" ] || fail "it took more than $most_ms_once ms"

# SIGTERM at once, a little later and while the decode runs.
for kind in jpeg profiles blocks; do
  for delay in 0.05 0.3 0.8; do
    LANZHI_CAMERA_PICTURE="$scratch/camera-$kind" "$program" --headless >"$scratch/out" 2>"$scratch/err" &
    pid=$!
    sleep "$delay"
    sent=$(ms)
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    took=$(( $(ms) - sent ))
    echo "$kind, SIGTERM after $delay s: ended with $status $took ms later"
    # A SIGTERM before the program has set its handler (early in its start) ends it at once.
    [ "$status" -eq 143 ] && ! grep -q "Sanitizer" "$scratch/err" && status=0
    clean "$status" || fail "it did not end cleanly"
    [ "$took" -le "$most_ms_after_term" ] || fail "it took more than $most_ms_after_term ms after SIGTERM"
  done
done
