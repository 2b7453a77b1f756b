#!/usr/bin/env bash
# Installs what is needed, builds the app and runs it. Extra arguments go to the app, which
# runs in the caller's folder (so `--screenshot screen.png` lands there).
#
# Without a server address of one's own (LANZHI_API_BASE_URL, or "api_base_url" in the
# settings file), the app runs against the sample server: started on a free loopback port,
# its sample accounts printed, and stopped when the app ends. A configured address always wins.
set -euo pipefail
caller="$PWD"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLANZHI_UNITY=ON
cmake --build build/release --target lanzhi lanzhi-sample-server
cd "$caller"

app="$root/build/release/src/lanzhi"
sample="$root/build/release/tests/lanzhi-sample-server"

if "$sample" --configured; then
  exec "$app" "$@"
fi

# The sample server prints the app's server address, then its accounts, then an empty line.
info="$(mktemp)"
"$sample" >"$info" &
sample_pid=$!
trap 'kill "$sample_pid" 2>/dev/null || true; wait "$sample_pid" 2>/dev/null || true; rm -f "$info"' EXIT
for _ in $(seq 200); do
  grep -q '^$' "$info" && break
  kill -0 "$sample_pid" 2>/dev/null || break
  sleep 0.05
done
base_url="$(head -n 1 "$info")"
if [ -z "$base_url" ]; then
  echo "run.sh: the sample server did not start" >&2
  exit 1
fi
tail -n +2 "$info"

# The sample server answers the store's version lookup too, below the same port.
lookup_url="${LANZHI_STORE_LOOKUP_URL:-${base_url%api/}store/lookup?id=1}"

status=0
LANZHI_API_BASE_URL="$base_url" LANZHI_STORE_LOOKUP_URL="$lookup_url" "$app" "$@" || status=$?
exit "$status"
