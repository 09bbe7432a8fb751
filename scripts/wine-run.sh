#!/usr/bin/env bash
# Runs a Windows program under Wine with the project's prefix and code page 936:
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
# It is CMake's emulator for the windows preset, so ctest runs test programs through it.
# DISPLAY passes through; programs that open windows need one (scripts/wine-session.sh gives
# a virtual display and stops everything afterwards).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
[[ -f $quenlo_wine_ready && -f $quenlo_locale_dir/zh_CN.UTF-8/LC_CTYPE ]] || bash "$quenlo_repo/scripts/wine-prefix.sh"
mkdir -p "$QUENLO_WINE_ROOT/drive_d"
exec env "${quenlo_wine_locale[@]}" wine "$@"
