#!/usr/bin/env bash
# The project's test command: installs what is missing, builds every preset and runs all tests,
# one stage after another under a heading each. A failed stage does not stop the later ones (but
# a failed set-up does); the last line says whether every stage passed, or which failed.
#   bash scripts/test.sh        QUENLO_JOBS caps the parallel jobs (default: every core)
set -uo pipefail
cd "$(dirname "$0")/.."
export QUENLO_JOBS=${QUENLO_JOBS:-$(nproc)}
fuzz_seconds=60
fuzz_log=build/fuzz.log

duration() {  # duration SECONDS
  if (($1 >= 60)); then echo "$(($1 / 60)) min $(($1 % 60)) s"; else echo "$1 s"; fi
}

preset() {  # preset NAME: configure, build, test
  cmake --preset "$1" >/dev/null &&
    cmake --build --preset "$1" -j "$QUENLO_JOBS" &&
    ctest --preset "$1" -j "$QUENLO_JOBS"
}

# libFuzzer's output is long and says little to most readers: it goes to a log, and one line
# sums it up. The figures come from each run's closing line, "#<runs> DONE cov: <edges> ft:
# <features> ...", in fuzz.sh's output or, where fuzz.sh keeps it, in the run's own log.
fuzz() {
  local stamp=build/.fuzz-stage status=0 lines runs
  mkdir -p build
  touch "$stamp"
  bash scripts/fuzz.sh "$fuzz_seconds" >"$fuzz_log" 2>&1 || status=$?
  local done_line='#[0-9]+[[:space:]]+DONE[[:space:]]+cov: [0-9]+ ft: [0-9]+'
  lines=$(grep -aoE "$done_line" "$fuzz_log")
  if [[ -z $lines ]]; then
    lines=$(find build/host-fuzz -type f \( -name '*.txt' -o -name '*.log' \) -newer "$stamp" \
      -exec grep -ahoE "$done_line" {} + 2>/dev/null)
  fi
  if [[ -n $lines ]]; then
    local figures='s/#([0-9]+)[[:space:]]+DONE[[:space:]]+cov: ([0-9]+) ft: ([0-9]+)/'
    figures+='\1 runs, coverage \2 edges, \3 features/'
    runs=$(sed -E "$figures" <<<"$lines" | paste -sd ';' | sed 's/;/; /g')
    (($(wc -l <<<"$lines") > 1)) && runs="$(wc -l <<<"$lines") targets: $runs"
  else
    runs="runs not reported"
  fi
  local findings
  findings=$(grep -aoE 'Test unit written to [^ ]+' "$fuzz_log" | sed 's/Test unit written to //')
  if ((status == 0)); then
    echo "fuzz: $runs; no findings (log: $fuzz_log)"
    return 0
  fi
  tail -n 40 "$fuzz_log"
  if [[ -n $findings ]]; then
    echo "fuzz: $runs; FINDINGS, the inputs are: $(echo $findings)"
  else
    echo "fuzz: $runs; failed without a finding, see above and $fuzz_log"
  fi
  return 1
}

stages=(
  "setup|packages the project needs (scripts/setup.sh)|bash scripts/setup.sh"
  "host|native build and its tests|preset host"
  "host-asan|native build and its tests under AddressSanitizer and UndefinedBehaviorSanitizer|preset host-asan"
  "fuzz|the pack code under libFuzzer, $fuzz_seconds s a target; quiet until it ends|fuzz"
  "windows|32-bit cross build and its tests under Wine (scripts/test_windows.sh)|bash scripts/test_windows.sh"
)
passed=() failed=() times=()
started=$SECONDS
for ((i = 0; i < ${#stages[@]}; i++)); do
  IFS='|' read -r name what command <<<"${stages[i]}"
  echo
  echo "== [$((i + 1))/${#stages[@]}] $name: $what"
  stage_start=$SECONDS
  if $command; then passed+=("$name"); else failed+=("$name"); fi
  times+=("$name $(duration $((SECONDS - stage_start)))")
  if [[ $name == setup && ${#failed[@]} -gt 0 ]]; then
    echo "test.sh: FAILED: setup; the other stages need it and were not run"
    exit 1
  fi
done

echo
took="$(duration $((SECONDS - started))) ($(printf '%s, ' "${times[@]}" | sed 's/, $//'))"
if ((${#failed[@]} == 0)); then
  echo "test.sh: all ${#stages[@]} stages passed in $took"
  exit 0
fi
echo "test.sh: FAILED: ${failed[*]}; passed: ${passed[*]:-none}; $took"
exit 1
