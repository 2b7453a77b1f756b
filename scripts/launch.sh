#!/usr/bin/env bash
# Runs an app already built: scripts/run.sh builds it, then hands over to this. Extra
# arguments go to the app, which runs in the caller's folder.
#
#   scripts/launch.sh APP SAMPLE_SERVER [APP ARGUMENTS...]
#
# Without a server address of one's own (LANZHI_API_BASE_URL, or "api_base_url" in the
# settings file), the app runs against the sample server: started on a free loopback port, its
# sample accounts printed. Its partner page and usage page stand in for a partner base address
# and a usage page not set (LANZHI_PARTNER_BASE_URL / "partner_base_url", LANZHI_USAGE_PAGE_URL /
# "usage_page_url"). A configured address always wins.
#
# Nothing outlives the run: when the app ends, the sample server stops; when this script ends,
# however (Ctrl-C, TERM, HUP, even KILL), the app and the sample server end too. For KILL, both
# have asked the kernel for a SIGTERM when their starter dies ($LANZHI_LAUNCHER_PID names it).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: scripts/launch.sh APP SAMPLE_SERVER [APP ARGUMENTS...]" >&2
  exit 2
fi
app="$1"
sample="$2"
shift 2

if "$sample" --configured; then
  exec "$app" "$@"
fi

info="$(mktemp)"
sample_pid=""
app_pid=""
# Stops what is still running and waits for it, whatever ends the script.
stop_children() {
  local pid
  for pid in $app_pid $sample_pid; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in $app_pid $sample_pid; do wait "$pid" 2>/dev/null || true; done
  rm -f "$info"
}
trap stop_children EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
export LANZHI_LAUNCHER_PID=$$

# The sample server prints the app's server address, then its accounts, then an empty line.
"$sample" >"$info" &
sample_pid=$!
for _ in $(seq 200); do
  grep -q '^$' "$info" && break
  kill -0 "$sample_pid" 2>/dev/null || break
  sleep 0.05
done
base_url="$(head -n 1 "$info")"
if [ -z "$base_url" ]; then
  echo "launch.sh: the sample server did not start" >&2
  exit 1
fi
tail -n +2 "$info"

# The sample server answers the store's version lookup too, and serves the pages, below the
# same port.
root_url="${base_url%api/}"
export LANZHI_API_BASE_URL="$base_url"
export LANZHI_STORE_LOOKUP_URL="${LANZHI_STORE_LOOKUP_URL:-${root_url}store/lookup?id=1}"
if ! "$sample" --configured partner_base_url; then export LANZHI_PARTNER_BASE_URL="${root_url}partner/"; fi
if ! "$sample" --configured usage_page_url; then export LANZHI_USAGE_PAGE_URL="${root_url}usage.html"; fi
# Its pictures (written by the build beside it) are the photo library when the user has no
# Pictures folder.
export LANZHI_SAMPLE_PICTURES="${LANZHI_SAMPLE_PICTURES:-$(cd "$(dirname "$sample")/.." && pwd)/sample-pictures}"

# In the background, so that a signal to this script is handled at once; with the caller's
# input (a background command would get none).
"$app" "$@" <&0 &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit "$status"
