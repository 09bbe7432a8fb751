#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and fuzzes all of them at once for
# a while, each starting from its committed corpus (fuzz/corpus/<target>). New inputs go to a
# scratch corpus, so the committed ones stay small.
# Usage: scripts/fuzz.sh [seconds] [processes per target]   (default 60 and 1)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=${2:-1}
targets=(pack names edit extract)

cmake --preset host-fuzz >/dev/null
cmake --build --preset host-fuzz -j 4 --target "${targets[@]/%/_fuzz}"

root=$PWD
work=build/host-fuzz/fuzz-run
rm -rf "$work"
# Limits: an ASan build of a target holds about 0.6 GB once its quarantine of freed memory has
# filled, and no more over a long run, so 2 GB stops only a real leak. Inputs stay small, and
# no single input may allocate more than 16 MB: memory linear in the input stays far below.
options=(-max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -malloc_limit_mb=16
         -print_final_stats=1)
if ((jobs > 1)); then
  options+=(-jobs="$jobs" -workers="$jobs")
fi

pids=()
for t in "${targets[@]}"; do
  folder=$work/$t
  mkdir -p "$folder/corpus" "$folder/tmp"
  # From its own folder, where the processes of a target write their logs (fuzz-<n>.log); the
  # extraction target makes its scratch folders below tmp.
  (cd "$folder" && TMPDIR=$root/$folder/tmp exec "$root/build/host-fuzz/fuzz/${t}_fuzz" corpus \
     "$root/fuzz/corpus/$t" -artifact_prefix="$root/$folder/" "${options[@]}" 2>log.txt) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

for t in "${targets[@]}"; do
  folder=$work/$t
  if ((jobs > 1)); then logs=("$folder"/fuzz-*.log); else logs=("$folder"/log.txt); fi
  # Runs summed over the processes; the highest coverage and memory any of them reached.
  cat "${logs[@]}" | awk -v t="$t" '
    /^stat::number_of_executed_units:/ { runs += $2 }
    /^stat::peak_rss_mb:/ { if ($2 > rss) rss = $2 }
    match($0, /cov: [0-9]+ ft: [0-9]+/) {
      split(substr($0, RSTART, RLENGTH), f, " ")
      if (f[2] + 0 > cov) cov = f[2] + 0
      if (f[4] + 0 > ft) ft = f[4] + 0
    }
    END { printf "%-8s runs %d, cov %d, ft %d, peak rss %d MB\n", t, runs, cov, ft, rss }'
  for kind in crash leak oom timeout slow-unit; do
    if compgen -G "$folder/$kind-*" >/dev/null; then status=1; fi
  done
done
if ((status != 0)); then
  for log in "$work"/*/log.txt "$work"/*/fuzz-*.log; do
    [[ -f $log ]] && grep -qE 'ERROR|fuzz check failed|Killed|SUMMARY' "$log" && tail -n 40 "$log" >&2
  done
  echo "fuzzing found a fault; the inputs are in $work/<target>/" >&2
  exit 1
fi
