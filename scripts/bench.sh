#!/usr/bin/env bash
# Benchmarks of the pack against a plain copy of the bytes and tar, on two payloads the benchmark
# makes itself. Prints one line per operation: the times of operation and reference, their ratio,
# the quartiles of the per-round ratios, the target, and what the ratio is of: the median of the
# per-round ratios (image rows; median times), or the fastest round of each side (file rows;
# fastest times), each figure the median over five processes. Then the peak memory of loading and
# extracting. An argument picks the rows whose name holds it (e.g. b/ or Extract). Operation and
# reference interleave in processes of the benchmark's own, so the ratios hold on a busy machine;
# the milliseconds do not.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench-host
cmake --preset host -B "$build" >/dev/null
cmake --build "$build" -j "${QUENLO_JOBS:-$(nproc)}" --target pack_bench pack_peak_memory >/dev/null

log="$build/bench-details.txt"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenlo-peak-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

if ! "$build/bench/pack_bench" "$@" 2>"$log"; then
  cat "$log" >&2
  exit 1
fi
"$build/bench/pack_peak_memory" "$scratch" 2>>"$log"
echo "(details: $log)"

# The build itself: no-change builds carrying 50,000 files against a handful (bench/build_bench.sh).
if [[ "b/no-change build" == *"${1:-}"* ]]; then
  bash bench/build_bench.sh
fi
