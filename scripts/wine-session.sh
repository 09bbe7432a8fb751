#!/usr/bin/env bash
# Runs a command inside a Wine session of its own:
#   scripts/wine-session.sh COMMAND [ARGS...]
# makes the prefix if needed, starts a virtual display on a free number (DISPLAY is set for the
# command), warms Wine so its background services do not hold the command's output open, runs
# the command and, on every way out, stops the wineserver and the display. Exits with the
# command's status.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"
(($#)) || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

bash "$here/wine-prefix.sh"

xvfb_pid=
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Numbers from 200 on stay clear of the displays people pick by hand.
for ((n = 200; n < 300; n++)); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X$n ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -e /tmp/.X11-unix/X$n ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=:$n
    break
  fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
done
[[ -n $xvfb_pid ]] || { echo "wine-session: no free display for Xvfb" >&2; exit 1; }

wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1

status=0
"$@" || status=$?
exit "$status"
