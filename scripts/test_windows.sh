#!/usr/bin/env bash
# Builds the windows preset and runs its tests under Wine, inside a session of its own (virtual
# display, warm wineserver) that is stopped on every way out. QUENLO_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QUENLO_JOBS:-$(nproc)}

if [[ -f scripts/third_party.sh ]]; then
  bash scripts/third_party.sh
fi
# The tests check the install of the sample product, whatever payload run.sh built last.
cmake --preset windows -DQUENLO_PAYLOAD_DIR= >/dev/null
cmake --build --preset windows -j "$jobs"
bash scripts/wine-session.sh ctest --preset windows -j "$jobs"
