#!/usr/bin/env bash
# Installs what is needed, builds the app and runs it. Extra arguments go to the app, which
# runs in the caller's folder (so `--screenshot screen.png` lands there).
#
# Without a server address of one's own (LANZHI_API_BASE_URL, or "api_base_url" in the
# settings file), the app runs against the sample server: started on a free loopback port,
# its sample accounts printed, its partner and usage pages used where none is configured. A
# configured address always wins. Ending the app stops the sample server; ending this command
# in any way (Ctrl-C, a signal, even KILL) ends both.
set -euo pipefail
export LANZHI_LAUNCHER=run.sh  # the app's hints then name this command
caller="$PWD"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/setup.sh

# The build runs in a session of its own, so that it can be ended whole: cmake, ninja and the
# compilers, which ninja starts in process groups of their own. A TERM, INT or HUP to this script
# ends it at once (the script waits in `wait`, which a signal interrupts); a watchdog ends it
# when this script is killed outright. LANZHI_RUN_BUILD stands in for the build in the run
# command's own test.
build_steps='cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLANZHI_UNITY=ON
cmake --build build/release --target lanzhi lanzhi-sample-server'
build_pid=""
# Ends every process of the build's session: TERM first, which ninja passes on to its jobs,
# then KILL for whatever still runs a moment later.
end_build() {
  [ -n "$build_pid" ] || return 0
  pkill -TERM -s "$build_pid" 2>/dev/null || true
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    pgrep -s "$build_pid" >/dev/null || return 0
    sleep 0.2
  done
  pkill -KILL -s "$build_pid" 2>/dev/null || true
}
trap end_build EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
setsid bash -ec "${LANZHI_RUN_BUILD:-$build_steps}" &
build_pid=$!
# The watchdog reads a pipe that only this script writes to. Its end comes when the script ends,
# even by KILL; the watchdog then ends the build, unless it was told the build had finished.
exec {watchdog}> >(IFS= read -r finished || true; [ "$finished" = finished ] || end_build)
build_status=0
wait "$build_pid" || build_status=$?
echo finished >&"$watchdog"
exec {watchdog}>&-
build_pid=""
[ "$build_status" -eq 0 ] || exit "$build_status"
cd "$caller"

# The run itself, its sample server and the clean end of its processes: scripts/launch.sh.
exec bash "$root/scripts/launch.sh" "$root/build/release/src/lanzhi" "$root/build/release/tests/lanzhi-sample-server" "$@"
