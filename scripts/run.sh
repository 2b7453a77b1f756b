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
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLANZHI_UNITY=ON
cmake --build build/release --target lanzhi lanzhi-sample-server
cd "$caller"

# The run itself, its sample server and the clean end of its processes: scripts/launch.sh.
exec bash "$root/scripts/launch.sh" "$root/build/release/src/lanzhi" "$root/build/release/tests/lanzhi-sample-server" "$@"
