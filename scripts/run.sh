#!/usr/bin/env bash
# The main job, from a fresh machine: installs what is missing, builds the installer and runs it
# under Wine (prefix build/wine, drive D: = build/drive_d, code page 936).
#   bash scripts/run.sh
# With a display ($DISPLAY set) the installer opens there for you to use. Without one it runs on
# a virtual display, clicks the install button as a person would, waits for the installer to end
# and reports the exit code, the installed files, the desktop shortcut and its target, whether
# Quenlo.exe started, and screenshots from before the click and after. It starts from an empty
# D:\Quenlo and no shortcut, and leaves nothing running.
# QUENLO_BUILD_DIR (default build/windows) and QUENLO_WINE_ROOT (default build) move its state.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build_dir=${QUENLO_BUILD_DIR:-$repo/build/windows}
exe=$build_dir/installer/QuenloInstaller.exe

if [[ ${1:-} != --in-session ]]; then
  bash scripts/setup.sh
  if [[ -f scripts/third_party.sh ]]; then bash scripts/third_party.sh; fi
  cmake --preset windows -B "$build_dir" >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target quenlo_installer
  if [[ -n ${DISPLAY:-} ]]; then
    bash scripts/wine-prefix.sh
    status=0
    bash scripts/wine-run.sh "$exe" || status=$?
    echo "installer exit code: $status"
    exit 0
  fi
  exec bash scripts/wine-session.sh bash "$0" --in-session
fi

# --- inside a Wine session on a virtual display ----------------------------------------------
source scripts/wine-env.sh
source scripts/installer-drive.sh
drive_d=$QUENLO_WINE_ROOT/drive_d
shots=$QUENLO_WINE_ROOT/screenshots
mkdir -p "$shots"
rm -f "$shots"/*.png
rm -rf "$drive_d/Quenlo"
desktop=$(desktop_dir)
rm -f "$desktop/Quenlo.lnk"
trap installer_kill EXIT

echo "== Quenlo installer on virtual display $DISPLAY"
installer_start "$exe"
import -window root "$shots/before-click.png"
x=$(install_button_x) y=$(install_button_y)
click_at "$x" "$y"
echo "clicked the install button at $x,$y"

# The installer ends by itself; a failure message waits for a person, who dismisses it.
failure=
ended() { ! installer_running; }
for ((tenths = 0; tenths < 3000; tenths++)); do
  ended && break
  if [[ -z $failure && -n $(failure_message_window) ]]; then
    failure=$shots/failure-message.png
    import -window root "$failure"
    xdotool key Return
  fi
  sleep 0.1
done
_quenlo_until 5 quenlo_started || true
installer_wait 5 || { echo "the installer did not end within 5 minutes" >&2; exit 1; }
import -window root "$shots/after.png"

echo "installer exit code: $installer_exit"
[[ -n $failure ]] && echo "the installer reported a failure: $failure"
echo "installed files below D:\\Quenlo ($drive_d/Quenlo):"
if [[ -d $drive_d/Quenlo ]]; then
  (cd "$drive_d/Quenlo" && find . -type f -printf '%10s  %P\n' | sort -k2)
else
  echo "  (none)"
fi
lnk=$desktop/Quenlo.lnk
if [[ -f $lnk ]]; then
  echo "desktop shortcut: C:\\users\\$(basename "$(dirname "$desktop")")\\Desktop\\Quenlo.lnk ($lnk)"
  echo "shortcut target: $(lnk_target "$lnk" || echo '(unreadable)')"
else
  echo "desktop shortcut: (none)"
fi
windows=$(quenlo_windows)
if [[ -n $windows ]]; then
  echo "Quenlo.exe started: yes (window \"Quenlo\" found, X window $(echo $windows))"
else
  echo "Quenlo.exe started: no"
fi
echo "screenshots: $shots/before-click.png (before the click)"
echo "             $shots/after.png (after the installer ended)"
[[ $installer_exit == 0 && -n $windows ]]
