#!/usr/bin/env bash
# Benchmarks of the pack against a plain copy of the bytes and tar, on two payloads the benchmark
# makes itself. Prints one line per operation with its ratio to its reference, then the peak
# memory of loading and extracting. Arguments go to Google Benchmark (e.g. --benchmark_filter=b/).
# Timings are only comparable within one run: read the ratios, not the milliseconds.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench-host
cmake --preset host -B "$build" >/dev/null
cmake --build "$build" -j 4 --target pack_bench pack_peak_memory >/dev/null

log="$build/bench-details.txt"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenlo-peak-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

if ! "$build/bench/pack_bench" --benchmark_color=false "$@" 2>"$log"; then
  cat "$log" >&2
  exit 1
fi
"$build/bench/pack_peak_memory" "$scratch" 2>>"$log"
echo "(details: $log)"
