#!/usr/bin/env bash
# Builds the windows preset and runs its tests under Wine, inside a session of its own (virtual
# display, warm wineserver) that is stopped on every way out.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== windows"
if [[ -f scripts/third_party.sh ]]; then
  bash scripts/third_party.sh
fi
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
bash scripts/wine-session.sh ctest --preset windows -j "$(nproc)"
