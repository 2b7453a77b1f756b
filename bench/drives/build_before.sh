#!/bin/bash
# build_before.sh REV DIR: a Release drive_reads of commit REV, put in DIR (for fuse_sweep.py --before DIR).
# REV is checked out in a worktree of its own in a temporary folder; this tree's drive_reads.cpp and
# its CMake lines are added where REV has none. Needs what the Release build needs (scripts/setup.sh).
set -euo pipefail
if [ $# -ne 2 ]; then echo "usage: $0 REV DIR" >&2; exit 2; fi
rev=$1
out=$(mkdir -p "$2" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
place=$(mktemp -d "${TMPDIR:-/tmp}/lz-before-XXXXXX")
tree=$place/src
cleanup() { git -C "$repo" worktree remove --force "$tree" 2>/dev/null || true; rm -rf "$place"; }
trap cleanup EXIT

git -C "$repo" worktree add --detach "$tree" "$rev" >/dev/null
if [ ! -f "$tree/bench/drives/drive_reads.cpp" ]; then
  mkdir -p "$tree/bench/drives"
  cp "$here/drive_reads.cpp" "$tree/bench/drives/"
fi
if ! grep -q 'add_executable(drive_reads' "$tree/bench/CMakeLists.txt"; then
  printf '\nadd_executable(drive_reads drives/drive_reads.cpp)\ntarget_link_libraries(drive_reads PRIVATE kit)\n' \
    >> "$tree/bench/CMakeLists.txt"
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
cmake -S "$tree" -B "$place/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLANZHI_BENCH=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$place/build" -j "${JOBS:-4}" --target drive_reads
cp "$place/build/bench/drive_reads" "$out/drive_reads"
echo "$(git -C "$repo" rev-parse --short "$rev")" > "$out/revision"
echo "drive_reads of $rev in $out"
