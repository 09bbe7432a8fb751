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

# The tests check the install of the sample product, whatever payload run.sh built last. They
# run in a Wine session of their own: a virtual display and a warm wineserver, stopped after.
# The 32-bit build is always built: it is what ships. Where Wine's 32-bit side cannot start, the
# same sources are built for 64-bit Windows (preset windows64) and their tests run under 64-bit
# Wine, all but those that hold only in a 32-bit process; where that cannot run either, the stage
# builds everything and says loudly that nothing ran. Wine "runs" only once it has made its
# prefix, started a program in it and started a session: some sandboxes start its server but not
# its programs.

# Empty when Wine of that width runs programs and sessions here, once it has made its prefix; else
# why not.
wine_why_not() {  # wine_why_not win32|win64
  local width=${1#win}-bit
  if ! (export QUENLO_WINE_ARCH=$1 && source scripts/wine.sh && wine_runs_here); then
    (export QUENLO_WINE_ARCH=$1 && source scripts/wine.sh && echo "$wine_cannot_run")
  elif ! QUENLO_WINE_ARCH=$1 bash scripts/wine.sh prefix; then
    echo "Wine's $width side starts, but could not make its prefix and run a program in it (wine.sh says why above)"
  elif ! QUENLO_WINE_ARCH=$1 bash scripts/wine.sh session true; then
    echo "Wine's $width side made its prefix, but a session (a virtual display and Wine's services) could not start (wine.sh says why above)"
  fi
}

windows() {
  cmake --preset windows -DQUENLO_PAYLOAD_DIR= >/dev/null &&
    cmake --build --preset windows -j "$QUENLO_JOBS" || return 1
  local why why64 left_out
  why=$(wine_why_not win32)
  if [[ -z $why ]]; then
    bash scripts/wine.sh session ctest --preset windows -j "$QUENLO_JOBS"
    return
  fi
  why64=$(wine_why_not win64)
  if [[ -n $why64 ]]; then
    not_run+=("windows tests: $why, and $why64")
    echo "windows: built; its tests under Wine were NOT run: ${not_run[-1]#*: }"
    return 0
  fi
  cmake --preset windows64 -DQUENLO_PAYLOAD_DIR= >/dev/null &&
    cmake --build --preset windows64 -j "$QUENLO_JOBS" || return 1
  left_out=$(ctest --test-dir build/windows64 -N -L '^32bit_process_only$' |
    sed -n 's/^ *Test *#[0-9]*: //p' | paste -sd ' ')
  not_run+=("windows tests of the 32-bit build: $why. They ran as a 64-bit build (preset windows64) under 64-bit Wine instead, without ${left_out:-none} (they hold only in a 32-bit process)")
  echo "windows: the 32-bit build (what ships) is built, but $why."
  echo "windows: the tests run as a 64-bit build (preset windows64) under 64-bit Wine instead;"
  echo "windows: left out, as they hold only in a 32-bit process: ${left_out:-none}"
  QUENLO_WINE_ARCH=win64 bash scripts/wine.sh session ctest --preset windows64 -j "$QUENLO_JOBS"
}

# libFuzzer's output is long and says little to most readers: it goes to a log, and one line
# sums it up from the line fuzz.sh prints per target ("<target> runs N, cov X, ft Y, ...").
fuzz() {
  local status=0 runs findings
  mkdir -p build
  bash scripts/fuzz.sh "$fuzz_seconds" >"$fuzz_log" 2>&1 || status=$?
  runs=$(grep -aE '^[a-z]+ +runs [0-9]+, cov [0-9]+, ft [0-9]+' "$fuzz_log" |
    sed -E 's/^([a-z]+) +runs ([0-9]+), cov ([0-9]+), ft ([0-9]+).*/\1 \2 runs, cov \3, ft \4/' |
    paste -sd ';' | sed 's/;/; /g')
  [[ -n $runs ]] || runs="runs not reported"
  if ((status == 0)); then
    echo "fuzz: $runs; no findings (log: $fuzz_log)"
    return 0
  fi
  tail -n 40 "$fuzz_log"
  findings=$(find build/host-fuzz/fuzz-run -maxdepth 2 -type f \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*' \
    -o -name 'slow-unit-*' \) 2>/dev/null)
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
  "windows|32-bit cross build and its tests under Wine (as a 64-bit build where 32-bit programs cannot run)|windows"
)
passed=() failed=() times=() not_run=()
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
  for item in "${not_run[@]}"; do echo "test.sh: NOT RUN: $item"; done
  exit 0
fi
echo "test.sh: FAILED: ${failed[*]}; passed: ${passed[*]:-none}; $took"
for item in "${not_run[@]}"; do echo "test.sh: NOT RUN: $item"; done
exit 1
