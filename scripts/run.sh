#!/usr/bin/env bash
# The main job, from a fresh machine: installs what is missing, builds the installer and runs it
# under Wine (prefix build/wine, drive D: = build/drive_d, code page 936). Options: help() below.
# Without a display it starts from an empty D:\Quenlo and no shortcut, and leaves nothing running.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build_folder=${QUENLO_BUILD_DIR:-$repo/build/windows}
exe=$build_folder/installer/QuenloInstaller.exe
jobs=${QUENLO_JOBS:-$(nproc)}

usage_line="usage: bash scripts/run.sh [--payload FOLDER] [--help]"
help() {
  cat <<EOF
$usage_line

Builds the installer, build/windows/installer/QuenloInstaller.exe, and runs it under Wine.
With a display (DISPLAY set) the installer opens there for you to use. Without one it runs on a
virtual display, its install button is clicked, and a report follows: the installer's path and
size, its exit code, the caption and text of any message box it showed (each answered with OK),
the installed files below D:\\Quenlo (build/drive_d/Quenlo), the desktop shortcut, whether
Quenlo.exe started, screenshots, and why a check failed.

  --payload FOLDER  the installer carries the files below FOLDER; without it, the sample
                    product (sample/). The choice holds for this run only.
  -h, --help        this text

Environment: QUENLO_BUILD_DIR (default build/windows), QUENLO_WINE_ROOT (default build),
QUENLO_JOBS (parallel build jobs, default: every core), QUENLO_RUN_PATIENCE (seconds the
installer has to end after the click, default 300; it is stopped a few seconds later).
EOF
}
misuse() {  # misuse MESSAGE
  printf 'run.sh: %s\n%s\n(bash scripts/run.sh --help says more)\n' "$1" "$usage_line" >&2
  exit 2
}

if [[ -z ${QUENLO_RUN_IN_SESSION:-} ]]; then
  payload=
  while (($#)); do
    case $1 in
      -h | --help) help; exit 0 ;;
      --payload) [[ -n ${2:-} ]] || misuse "--payload needs a folder"; payload=$2; shift 2 ;;
      --payload=*) payload=${1#*=}; [[ -n $payload ]] || misuse "--payload needs a folder"; shift ;;
      *) misuse "unknown option: $1" ;;
    esac
  done
  [[ ${QUENLO_RUN_PATIENCE:-300} =~ ^[0-9]+$ ]] ||
    misuse "QUENLO_RUN_PATIENCE=$QUENLO_RUN_PATIENCE: not a number of seconds"
  if [[ -n $payload ]]; then
    [[ -d $payload ]] || misuse "--payload $payload: no such folder"
    payload=$(cd "$payload" && pwd)
    echo "payload: $payload"
  else
    echo "payload: the sample product (sample/; --payload FOLDER for your own files)"
  fi
  cd "$repo"

  bash scripts/setup.sh
  # Always given, so no earlier choice lingers in the build folder's cache.
  cmake --preset windows -B "$build_folder" "-DQUENLO_PAYLOAD_DIR=$payload" >/dev/null ||
    { echo "run.sh: configuring the build failed; the lines above say why" >&2; exit 1; }
  cmake --build "$build_folder" -j "$jobs" --target quenlo_installer layout_geometry \
    answer_message_box || {
    echo "run.sh: the build failed; the lines above say why (make_pack names each payload file" \
      "it refuses)" >&2
    exit 1
  }
  size=$(stat -c %s "$exe")
  echo "installer: $exe ($size bytes, $(awk "BEGIN { printf \"%.1f\", $size / 1048576 }") MB)"
  echo "  one self-contained file, the payload inside: ship this file alone"
  if command -v i686-w64-mingw32-objdump >/dev/null; then
    echo "  the DLLs it loads, all part of Windows:" \
      $(i686-w64-mingw32-objdump -p "$exe" 2>/dev/null | awk '/DLL Name:/ { print $3 }' | sort -f)
  fi
  if [[ -n ${DISPLAY:-} ]]; then
    status=0
    bash scripts/wine.sh run "$exe" || status=$?
    echo "installer exit code: $status"
    exit 0
  fi
  export QUENLO_RUN_PAYLOAD=${payload:-$build_folder/sample/payload} QUENLO_RUN_IN_SESSION=1
  exec bash scripts/wine.sh session bash "$0"
fi

# --- inside a Wine session on a virtual display ----------------------------------------------
cd "$repo"
source scripts/wine.sh
source tests/installer/drive.sh
installer_geometry "$build_folder/tests/installer/layout_geometry.exe"
drive_d=$QUENLO_WINE_ROOT/drive_d
installed=$drive_d/Quenlo
shots=$QUENLO_WINE_ROOT/screenshots
mkdir -p "$shots"
rm -f "$shots"/*.png
rm -rf "$installed"
desktop=$(desktop_folder)
rm -f "$desktop/Quenlo.lnk"
trap installer_kill EXIT

echo "== Quenlo installer on virtual display $DISPLAY"
installer_start "$exe"
import -window root "$shots/before-click.png"
read -r x y < <(install_button_centre)
click_at "$x" "$y"
echo "clicked the install button at $x,$y"

# The installer ends by itself. A message box (the install's failure, a fatal error) waits for a
# person: it is read, kept in a screenshot and answered, and the run goes on to the report.
answer_box=$build_folder/tests/installer/answer_message_box.exe
messages=() last_box=
ended() { ! installer_running; }
# A clock, not a count of rounds: each round also starts a Windows program.
patience=$((10#${QUENLO_RUN_PATIENCE:-300}))
now_ms
clicked=$now
while ! ended && now_ms && ((now - clicked < patience * 1000)); do
  if box=$(wine_run "$answer_box" 0 </dev/null 2>/dev/null | tr -d '\r'); [[ -n $box ]]; then
    # A box still up after its answer is the same one, reported once.
    if [[ $box != "$last_box" ]]; then
      last_box=$box
      shot=$shots/message-box-$((${#messages[@]} + 1)).png
      import -window root "$shot"
      text=$(tr -s '\n' ' ' <<<"${box#*$'\n'}")
      messages+=("\"${box%%$'\n'*}\": ${text% } (screenshot $shot)")
    fi
    wine_run "$answer_box" 2000 ok </dev/null >/dev/null 2>&1 || true
  fi
  sleep 0.1
done
has_program() { [[ -f $installed/Quenlo.exe ]]; }
# Wine lists a started program under its Windows path; only a copy in this prefix counts.
program_pid() {
  local pid
  for pid in $(pgrep -f 'Quenlo\\Quenlo\.exe'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}
program_started() { quenlo_started || program_pid >/dev/null; }
if has_program; then within 5 program_started || true; fi
if ! installer_wait 5 2>/dev/null; then
  now_ms
  echo "the installer did not end within $(((now - clicked) / 1000)) s of the click; run.sh" \
    "stopped it" >&2
  exit 1
fi
import -window root "$shots/after.png"

problems=()
echo "installer exit code: $installer_exit"
if [[ $installer_exit != 0 ]]; then
  problems+=("the installer ended with exit code $installer_exit, not 0")
fi
for message in "${messages[@]}"; do
  echo "the installer showed a message box, answered with OK: $message"
  problems+=("the installer showed the message box $message")
done

echo "installed files below D:\\Quenlo ($installed):"
if [[ ! -d $installed ]]; then
  echo "  (none: the installer wrote nothing there)"
  problems+=("nothing was installed: the installer wrote nothing below D:\\Quenlo")
else
  (cd "$installed" && find . -type f -printf '%10s  %P\n' | sort -k2)
  if differences=$(diff -rq "$QUENLO_RUN_PAYLOAD" "$installed" 2>&1); then
    echo "they match the payload ($QUENLO_RUN_PAYLOAD) byte for byte"
  else
    echo "they differ from the payload ($QUENLO_RUN_PAYLOAD):"
    echo "$differences" | sed 's/^/  /'
    problems+=("the installed files differ from the payload")
  fi
fi

lnk=$desktop/Quenlo.lnk
if [[ -f $lnk ]]; then
  echo "desktop shortcut: C:\\users\\$(basename "$(dirname "$desktop")")\\Desktop\\Quenlo.lnk ($lnk)"
  target=$(lnk_target "$lnk" || echo '(unreadable)')
  echo "shortcut target: $target"
  [[ $target == 'D:\Quenlo\Quenlo.exe' ]] ||
    problems+=("the shortcut points to $target, not D:\\Quenlo\\Quenlo.exe")
else
  echo "desktop shortcut: (none)"
  problems+=("no desktop shortcut was made")
fi

windows=$(quenlo_windows)
if [[ -n $windows ]]; then
  echo "Quenlo.exe started: yes (window \"Quenlo\" found, X window $(echo $windows))"
elif pid=$(program_pid); then
  echo "Quenlo.exe started: yes (process $pid; it shows no window titled \"Quenlo\")"
elif has_program; then
  echo "Quenlo.exe started: no"
  problems+=("D:\\Quenlo\\Quenlo.exe was installed but was not running 5 s after the install")
else
  # The installer starts D:\Quenlo\Quenlo.exe whatever the payload holds; without one the
  # shortcut points to a missing file and nothing starts. That is expected, not a failure.
  echo "Quenlo.exe started: no, as expected: the payload has no Quenlo.exe at its top level, so" \
    "there was nothing to start and the desktop shortcut points to a missing file"
fi
echo "screenshots: $shots/before-click.png (before the click)"
echo "             $shots/after.png (after the installer ended)"

if ((${#problems[@]} == 0)); then
  echo "result: the install worked"
  exit 0
fi
echo "result: the install failed:"
printf '  - %s\n' "${problems[@]}"
exit 1
