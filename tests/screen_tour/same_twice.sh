#!/usr/bin/env bash
# The screen tour draws the same pictures every run: the groups whose pictures once changed
# from run to run (SMS codes, invitation codes, adds to the cart that race) are walked twice,
# each time by a fresh program on a fresh sample server, and every picture must match.
#
#   same_twice.sh SCREEN_TOUR
set -uo pipefail
tour="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
groups='StartTour.*:WalletTour.*'
for run in first second; do
  mkdir -p "$work/$run"
  if ! LANZHI_SCREENS="$work/$run" "$tour" --gtest_filter="$groups" >"$work/$run.log" 2>&1; then
    echo "FAIL: the $run walk did not pass"
    cat "$work/$run.log"
    exit 1
  fi
done
count=0
different=0
for picture in "$work/first"/*.png; do
  name="$(basename "$picture")"
  count=$((count + 1))
  if ! cmp -s "$picture" "$work/second/$name"; then
    echo "FAIL: $name differs between the two runs"
    different=$((different + 1))
  fi
done
if [ "$count" -eq 0 ]; then
  echo "FAIL: no pictures drawn"
  exit 1
fi
echo "$count pictures, $different different"
[ "$different" -eq 0 ]
