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
# "usage_page_url"); its stand-in payment provider takes the payments confirmed on the app's
# Alipay and WeChat Pay sheets (LANZHI_PAY_SERVICE_URL / "pay_service_url"), and the WeChat
# application id of its pay requests is registered unless one is set (LANZHI_WECHAT_APP_ID /
# "wechat_app_id"). A configured address always wins.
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

# Whether the settings name SETTING (api_base_url when none is given), as the sample server reads
# them. The settings file may lie on a drive that hangs, as the data folder's may: an answer not
# in within a second is taken as naming nothing, for this check and the rest, as the app itself
# goes on without a file that does not answer. The check left waiting ends when the drive answers.
settings_answer_awaited=1
configured() {
  [ "$settings_answer_awaited" = 1 ] || return 1
  local answer status=""
  exec {answer}< <("$sample" --configured "$@" && echo 0 || echo "$?")
  IFS= read -r -t 1 -u "$answer" status || true
  exec {answer}<&-
  if [ -z "$status" ]; then
    settings_answer_awaited=0
    echo "launch.sh: the settings file did not answer within a second; it is taken as naming no server" >&2
    return 1
  fi
  [ "$status" = 0 ]
}

if configured; then
  exec "$app" "$@"
fi

sample_pid=""
app_pid=""
# Stops what is still running and waits for it, whatever ends the script.
stop_children() {
  local pid
  for pid in $app_pid $sample_pid; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in $app_pid $sample_pid; do wait "$pid" 2>/dev/null || true; done
}
trap stop_children EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
export LANZHI_LAUNCHER_PID=$$

# The sample server prints the app's server address, then its accounts, then an empty line.
# They are read through a pipe, never a file: the accounts' passwords stay off the disk even when
# this script is killed. The server is this script's own child (exec), so its parent-death
# signal and its check of LANZHI_LAUNCHER_PID name this script.
exec {sample_out}< <(exec "$sample")
sample_pid=$!
base_url=""
IFS= read -r -t 10 -u "$sample_out" base_url || true
if [ -z "$base_url" ]; then
  echo "launch.sh: the sample server did not start" >&2
  exit 1
fi
while IFS= read -r -t 10 -u "$sample_out" line; do
  printf '%s\n' "$line"
  [ -z "$line" ] && break
done

# The sample server answers the store's version lookup too, and serves the pages, below the
# same port.
root_url="${base_url%api/}"
export LANZHI_API_BASE_URL="$base_url"
export LANZHI_STORE_LOOKUP_URL="${LANZHI_STORE_LOOKUP_URL:-${root_url}store/lookup?id=1}"
if ! configured partner_base_url; then export LANZHI_PARTNER_BASE_URL="${root_url}partner/"; fi
if ! configured usage_page_url; then export LANZHI_USAGE_PAGE_URL="${root_url}usage.html"; fi
if ! configured pay_service_url; then export LANZHI_PAY_SERVICE_URL="${root_url}provider/"; fi
if ! configured wechat_app_id; then export LANZHI_WECHAT_APP_ID="wx0000000000000000"; fi
# Its pictures (written by the build beside it) are the photo library when the user has no
# Pictures folder.
export LANZHI_SAMPLE_PICTURES="${LANZHI_SAMPLE_PICTURES:-$(cd "$(dirname "$sample")/.." && pwd)/sample-pictures}"

# In the background, so that a signal to this script is handled at once; with the caller's
# input (a background command would get none).
"$app" "$@" <&0 {sample_out}<&- &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit "$status"
