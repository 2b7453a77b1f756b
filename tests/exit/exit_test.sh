#!/usr/bin/env bash
# The program asked to end while a worker decodes its camera picture ends cleanly and soon: the
# decode is stopped wherever it is (it looks at its stop every few milliseconds of work), and
# nothing it hands back outlives what it refers to (the sanitizers watch). Meanwhile every thread
# of the program blocks the stop signals, which its main loop reads: each of SIGTERM, SIGHUP (the
# terminal closed), SIGINT and SIGQUIT ends it through its end, where the session's last changes
# are written and waited for, and nothing of the stored session is lost.
#   exit_test.sh LANZHI COSTLY_PICTURE_WRITER
# Bounds under the sanitizers, several times what a run takes here, on the part of its end the
# program says was its own (LANZHI_REPORT_END: its main thread's processor time and its wait for
# the work off the loop, which a busy machine's other work does not lengthen): from the end of
# a start while the costly JPEG is decoded (a decode left to run on takes 3.5-5 s), and from
# a stop signal, whenever it comes, on each costly picture, to the return from main. What comes after
# it, the sanitizers' exit checks above all (a leak scan takes most of a second on a busy
# machine), is not the program's own.
set -euo pipefail
program=$1
writer=$2
most_ms_once=${LANZHI_EXIT_MOST_MS_ONCE:-1000}
most_ms_after_term=${LANZHI_EXIT_MOST_MS_AFTER_TERM:-1000}
# And on the whole of the end, a loop held where it does not work (a read that blocks) included:
# far above what a busy machine adds, far below what such a hold costs.
most_ms_whole=${LANZHI_EXIT_MOST_MS_WHOLE:-5000}
scratch=$(mktemp -d)
# Only the script's own process removes it: a child forked for the program that is signalled
# before it runs the program runs this trap too.
trap '[ "$BASHPID" -ne "$$" ] || rm -rf "$scratch"' EXIT
export LANZHI_DATA_DIR="$scratch/data" LANZHI_SETTINGS="$scratch/no-settings.json" \
  LANZHI_API_BASE_URL=http://127.0.0.1:9/api/ LANZHI_REPORT_END=1

pid=""
fail() {
  echo "$1"
  # A round's program still running is not left behind.
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  cat "$scratch/out" "$scratch/err"
  exit 1
}
clean() { [ "$1" -eq 0 ] && ! grep -q "Sanitizer" "$scratch/err"; }
# The time the program says its end took, and its own part of it (its work and its wait), in ms.
end_line='^lanzhi: ended \([0-9]*\) ms after it was asked to, its main thread working \([0-9]*\) ms and waiting for the work off the loop \([0-9]*\) ms$'
took() { sed -n "s/$end_line/\1/p" "$scratch/err"; }
own() { sed -n "s/$end_line/\2 \3/p" "$scratch/err" | awk '{ print $1 + $2 }'; }

for kind in jpeg profiles blocks; do
  "$writer" "$scratch/camera-$kind" "$kind"
done

status=0
LANZHI_CAMERA_PICTURE="$scratch/camera-jpeg" "$program" --headless-once >"$scratch/out" 2>"$scratch/err" || status=$?
took=$(took)
own=$(own)
echo "--headless-once ended with $status, its end taking ${took:-?} ms, ${own:-?} ms its own"
clean "$status" || fail "it did not end cleanly"
[ -n "$own" ] || fail "it did not say how long its end took"
[ "$own" -le "$most_ms_once" ] || fail "its end took more than $most_ms_once ms of its own"
[ "$took" -le "$most_ms_whole" ] || fail "its end took more than $most_ms_whole ms"

# Waits until the program says it handles a stop signal (its launch done); the catch is only
# for a program that never says so.
most_s_to_ready=${LANZHI_EXIT_MOST_S_TO_READY:-120}
ready_line='^lanzhi: a stop signal is handled from now on$'
wait_ready() {
  local since=$SECONDS
  until grep -q "$ready_line" "$scratch/err"; do
    # Ended (a zombie until it is waited for) before it said so.
    if [ ! -e "/proc/$1/status" ] || grep -qs '^State:[[:space:]]*[ZX]' "/proc/$1/status"; then
      fail "it ended before it handled a stop signal"
    fi
    if [ $((SECONDS - since)) -ge "$most_s_to_ready" ]; then
      kill -KILL "$1"
      fail "it did not handle a stop signal within $most_s_to_ready s"
    fi
    sleep 0.01
  done
}

# Whether every thread of the program blocks SIGHUP, SIGINT, SIGQUIT and SIGTERM (bits 1, 2, 3
# and 15 of its mask): its main loop reads them through a signalfd, and no handler runs on
# whichever thread the kernel would pick, a worker among them. A thread that ended meanwhile is
# passed over.
stop_signals_blocked() {
  local status blocked
  for status in /proc/"$1"/task/*/status; do
    blocked=$(sed -n 's/^SigBlk:[[:space:]]*//p' "$status" 2>/dev/null) || continue
    [ -n "$blocked" ] || continue
    (((16#$blocked & 0x4007) == 0x4007)) || return 1
  done
}
most_threads=0
# A stored session the ends must leave whole.
session='{"notFirstRun": true, "userName": "exit test"}'
stored_session() { tr -d ' \t\n' <"$LANZHI_DATA_DIR/defaults.json"; }

# A stop signal at once, a little later and while the decode runs, the four in turn; every round
# measures its end.
signals=(TERM HUP INT QUIT)
round=0
for kind in jpeg profiles blocks; do
  for delay in 0 0.3 0.8; do
    signal=${signals[round % ${#signals[@]}]}
    round=$((round + 1))
    mkdir -p "$LANZHI_DATA_DIR"
    printf '%s\n' "$session" >"$LANZHI_DATA_DIR/defaults.json"
    # Emptied here, before the child's own redirection, so the wait below never reads the last
    # round's ready line.
    : >"$scratch/err"
    LANZHI_CAMERA_PICTURE="$scratch/camera-$kind" "$program" --headless >"$scratch/out" 2>"$scratch/err" &
    pid=$!
    wait_ready "$pid"
    sleep "$delay"
    # A thread that ends while find walks the list makes find fail; what it listed still counts.
    threads=$(find /proc/"$pid"/task -mindepth 1 -maxdepth 1 2>/dev/null | wc -l || true)
    [ "$threads" -le "$most_threads" ] || most_threads=$threads
    stop_signals_blocked "$pid" || fail "a thread of the program does not block SIGHUP, SIGINT, SIGQUIT and SIGTERM"
    kill -"$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    pid=""
    took=$(took)
    own=$(own)
    echo "$kind, SIG$signal after $delay s: ended with $status ${took:-?} ms later, ${own:-?} ms its own"
    clean "$status" || fail "it did not end cleanly after SIG$signal"
    [ -n "$own" ] || fail "it did not end through its end after SIG$signal"
    [ "$own" -le "$most_ms_after_term" ] || fail "it took more than $most_ms_after_term ms of its own after SIG$signal"
    [ "$took" -le "$most_ms_whole" ] || fail "it took more than $most_ms_whole ms after SIG$signal"
    [ "$(stored_session)" = "$(printf '%s' "$session" | tr -d ' \t\n')" ] || fail "the stored session changed"
  done
done
# The decode and the file's read ran on threads of their own while the masks were looked at.
[ "$most_threads" -gt 1 ] || fail "the program ran no thread besides its main one ($most_threads in all)"
