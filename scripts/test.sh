#!/usr/bin/env bash
# The project's test command: installs what is missing, builds every preset and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

run_preset() {
  local preset=$1
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_preset host
run_preset host-asan
bash scripts/fuzz.sh 60
if [[ -f scripts/test_windows.sh ]]; then
  bash scripts/test_windows.sh
fi
