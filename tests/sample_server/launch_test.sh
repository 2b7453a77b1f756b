#!/usr/bin/env bash
# The run command leaves nothing behind. scripts/launch.sh (what scripts/run.sh hands over
# to once it has built) runs a headless app on the sample server, in a session of its own;
# then the app is stopped, or the launcher gets TERM, or KILL; within 2 s no live process of
# that session may be left, and no file of the run in TMPDIR. scripts/run.sh, ended by TERM,
# INT, HUP or KILL while it builds (a stand-in build that starts jobs in process groups of their
# own, as ninja does), leaves no process of the build nor of its own.
#
#   launch_test.sh LAUNCH_SH APP SAMPLE_SERVER
set -uo pipefail
launch="$1"
app="$2"
sample="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run="$(dirname "$launch")/run.sh"
# The runs' own temporary folder, which must stay empty.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"
export LANZHI_SETTINGS="$work/no-settings.json"
export LANZHI_DATA_DIR="$work/data"
unset LANZHI_API_BASE_URL LANZHI_PARTNER_BASE_URL LANZHI_USAGE_PAGE_URL LANZHI_STORE_LOOKUP_URL
failures=0

# "pid comm" of each live (not zombie) process of the session.
session_processes() {
  ps -e -o pid=,sid=,stat=,comm= | awk -v sid="$1" '$2 == sid && $3 !~ /^Z/ { print $1, $4 }'
}

# Waits until the app and the sample server of the session run; prints the app's pid.
wait_for_run() {
  local sid="$1" round
  for round in $(seq 600); do
    local processes
    processes="$(session_processes "$sid")"
    if grep -q ' lanzhi-sample' <<<"$processes" && grep -q ' lanzhi$' <<<"$processes"; then
      awk '$2 == "lanzhi" { print $1 }' <<<"$processes"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Whether the session is empty within two seconds.
ends_within_two_seconds() {
  local sid="$1" round
  for round in $(seq 20); do
    [ -z "$(session_processes "$sid")" ] && return 0
    sleep 0.1
  done
  return 1
}

# One run: starts the launcher, then `ending` ("app", "TERM" or "KILL") ends it.
check() {
  local ending="$1" log="$work/$1.log"
  setsid bash "$launch" "$app" "$sample" --headless </dev/null >"$log" 2>&1 &
  local launcher=$!
  local app_pid
  if ! app_pid="$(wait_for_run "$launcher")"; then
    echo "FAIL ($ending): the app and the sample server did not both start"
    cat "$log"
    failures=$((failures + 1))
    kill -KILL -- "-$launcher" 2>/dev/null
    return
  fi
  case "$ending" in
    app) kill -TERM "$app_pid" ;;
    TERM) kill -TERM "$launcher" ;;
    KILL) kill -KILL "$launcher" ;;
  esac
  if ends_within_two_seconds "$launcher"; then
    echo "ok ($ending): nothing of the run is left"
  else
    echo "FAIL ($ending): left running after 2 s:"
    session_processes "$launcher"
    cat "$log"
    failures=$((failures + 1))
    kill -KILL -- "-$launcher" 2>/dev/null
  fi
  wait "$launcher" 2>/dev/null
  check_no_file_left "$ending"
}

# Whether the run left anything in TMPDIR (the sample accounts, say); empties it for the next.
check_no_file_left() {
  local left
  left="$(ls -A "$TMPDIR")"
  if [ -n "$left" ]; then
    echo "FAIL ($1): left in TMPDIR: $left"
    failures=$((failures + 1))
    rm -rf "${TMPDIR:?}"/*
  else
    echo "ok ($1): no file of the run is left"
  fi
}

# One run of scripts/run.sh, ended by `signal` while its stand-in build runs: the build, its
# jobs and the script's own helpers must all end within 2 s.
check_build() {
  local signal="$1" log="$work/build-$1.log" marker="$work/build-$1.session"
  # The build's jobs go into process groups of their own (job control), as ninja's do.
  export LANZHI_RUN_BUILD="ps -o sid= -p \$\$ >'$marker.tmp' && mv '$marker.tmp' '$marker'; set -m; sleep 600 & sleep 600 & wait"
  # INT and QUIT reach a background command of a script ignored, which a script cannot undo.
  setsid env --default-signal=INT,QUIT bash "$run" </dev/null >"$log" 2>&1 &
  local launcher=$! build_session="" round
  for round in $(seq 600); do
    if [ -s "$marker" ]; then
      build_session="$(tr -d ' ' <"$marker")"
      [ "$(session_processes "$build_session" | grep -c ' sleep$')" -eq 2 ] && break
    fi
    sleep 0.1
  done
  unset LANZHI_RUN_BUILD
  if [ -z "$build_session" ]; then
    echo "FAIL (build, $signal): the stand-in build did not start"
    cat "$log"
    failures=$((failures + 1))
    kill -KILL -- "-$launcher" 2>/dev/null
    return
  fi
  kill "-$signal" "$launcher"
  local session
  for session in "$build_session" "$launcher"; do
    if ends_within_two_seconds "$session"; then
      echo "ok (build, $signal): session $session is empty"
    else
      echo "FAIL (build, $signal): left running after 2 s:"
      session_processes "$session"
      cat "$log"
      failures=$((failures + 1))
      pkill -KILL -s "$session"
    fi
  done
  wait "$launcher" 2>/dev/null
  check_no_file_left "build, $signal"
}

# A settings file on a sound disk that names a partner page but no server: the run goes to the
# sample server and leaves the file's partner page to the app (none of the launcher's own in
# the app's environment), saying nothing of a file that did not answer.
check_settings_answer() {
  local log="$work/settings.log" settings="$work/settings.json"
  printf '{"partner_base_url": "https://partner.example/"}\n' >"$settings"
  chmod 600 "$settings"
  LANZHI_SETTINGS="$settings" setsid bash "$launch" "$app" "$sample" --headless </dev/null >"$log" 2>&1 &
  local launcher=$! app_pid
  if ! app_pid="$(wait_for_run "$launcher")"; then
    echo "FAIL (settings): the app and the sample server did not both start"
    cat "$log"
    failures=$((failures + 1))
  elif tr '\0' '\n' <"/proc/$app_pid/environ" | grep -q '^LANZHI_PARTNER_BASE_URL='; then
    echo "FAIL (settings): the launcher set a partner page over the settings file's"
    failures=$((failures + 1))
  elif grep -q 'did not answer' "$log"; then
    echo "FAIL (settings): a settings file that answered was taken as not answering"
    cat "$log"
    failures=$((failures + 1))
  else
    echo "ok (settings): the settings file's partner page is the app's"
  fi
  kill -TERM "$launcher" 2>/dev/null
  ends_within_two_seconds "$launcher" || kill -KILL -- "-$launcher" 2>/dev/null
  wait "$launcher" 2>/dev/null
  rm -rf "${TMPDIR:?}"/*
}

check app
check TERM
check KILL
check_settings_answer
for signal in TERM INT HUP KILL; do check_build "$signal"; done
exit "$failures"
