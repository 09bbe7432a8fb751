#!/usr/bin/env bash
# Builds the pack fuzz target with clang (libFuzzer, ASan, UBSan) and fuzzes the reader and
# writer for a while, starting from the committed corpus. New inputs go to a scratch corpus, so
# the committed one stays small. Usage: scripts/fuzz.sh [seconds] (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
cmake --preset host-fuzz >/dev/null
cmake --build --preset host-fuzz -j 4 --target pack_fuzz

work=build/host-fuzz/fuzz-run
rm -rf "$work"
mkdir -p "$work/corpus"
# Inputs stay small: reading copies each entry's data, so what an input can make the reader
# hold grows with the square of its length.
build/host-fuzz/fuzz/pack_fuzz "$work/corpus" fuzz/corpus \
  -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=1024 -malloc_limit_mb=16 \
  -artifact_prefix="$work/" -print_final_stats=1 2>"$work/log.txt" || {
  tail -n 60 "$work/log.txt" >&2
  echo "fuzzing found a fault; the input is in $work/" >&2
  exit 1
}
grep -E "^stat::(number_of_executed_units|new_units_added|peak_rss_mb)" "$work/log.txt" || true
