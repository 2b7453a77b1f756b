#!/usr/bin/env bash
# Fuzzes one target of tests/fuzz for a while: scripts/fuzz.sh TARGET [SECONDS] [ENGINE OPTIONS...]
# (600 seconds by default; `scripts/fuzz.sh --list` names the targets). Builds build/fuzz, a
# clang tree whose every library is instrumented for coverage and sanitized, then runs the
# target on a scratch corpus (build/fuzz/corpus/TARGET, seeded from tests/fuzz/corpus/TARGET)
# and keeps what breaks a property, runs too long or takes too much memory in
# build/fuzz/findings/TARGET. Inputs grow to the target's longest input from the start.
# Options after SECONDS go to the engine as they are, e.g. -jobs=2 or -fork=2 -ignore_crashes=1
# -ignore_timeouts=1 -ignore_ooms=1 (keep going after each finding). A finding worth keeping goes
# into tests/fuzz/corpus/TARGET, whose inputs the tests replay.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(html_page picture_file reply_records xml_document web_address payment_return)
# The longest input of each target, and the time one input may take: pages and pictures are
# allowed what a real one may cost, the small readers far less; addresses may be as long as a
# megabyte, since any length must read in time proportional to it, and pictures too, so that a
# sound picture of the largest size (a 16-bit interlaced PNG of 8000 x 8000 pixels takes about
# a megabyte) is among them; such a picture's three roads take some 15 s here, and each road may
# take a budget of 20 s (three times the Release program's, kit::kBuildSlowdown).
declare -A max_len=([html_page]=262144 [picture_file]=1048576 [reply_records]=65536 [xml_document]=65536
                    [web_address]=1048576 [payment_return]=1048576)
declare -A timeout=([html_page]=10 [picture_file]=90 [reply_records]=5 [xml_document]=5
                    [web_address]=5 [payment_return]=5)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
target="${1:-}"
if [ -z "$target" ] || [ -z "${max_len[$target]:-}" ]; then
  echo "usage: scripts/fuzz.sh TARGET [SECONDS] [ENGINE OPTIONS...]; targets: ${targets[*]}" >&2
  exit 2
fi
seconds="${2:-600}"
shift $(($# >= 2 ? 2 : 1))

bash scripts/setup.sh
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
  -DLANZHI_SANITIZE=ON -DLANZHI_FUZZ_COVERAGE=ON -DLANZHI_UNITY=ON -DLANZHI_BENCH=OFF >/dev/null
cmake --build build/fuzz --target "$target"

corpus="build/fuzz/corpus/$target"
findings="build/fuzz/findings/$target"
mkdir -p "$corpus" "$findings"
cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true

# The same sanitizer settings as the tests: leaks count, the font libraries' caches excepted.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
exec "build/fuzz/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -len_control=0 \
  -max_len="${max_len[$target]}" -timeout="${timeout[$target]}" -rss_limit_mb=2560 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@"
