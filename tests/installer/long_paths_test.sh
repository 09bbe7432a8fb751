#!/usr/bin/env bash
# The longest paths the packer accepts, installed twice in a row under Wine: the first install
# creates every file, the second replaces each through a temporary file beside it, whose longer
# name must still fit what Windows takes.
#   long_paths_test.sh LONG_PATHS_INSTALLER.exe PAYLOAD_FOLDER ARTIFACT_FOLDER \
#     answer_message_box.exe layout_geometry.exe
# The installer carries PAYLOAD_FOLDER (long_paths_payload.sh). Needs DISPLAY (scripts/wine.sh
# session sets it) and must run alone: it empties D:\Quenlo.
set -euo pipefail
exe=$1 payload=$2 artifacts=$3 answer_box=$4 layout_geometry=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/wine.sh"
source "$here/drive.sh"
source "$here/checks.sh"
checks_begin long_paths
installer_geometry "$layout_geometry"

install_folder=$QUENLO_WINE_ROOT/drive_d/Quenlo
shortcut=$(desktop_folder)/Quenlo.lnk
cleanup() {
  installer_kill
  rm -rf "$install_folder"
  rm -f "$shortcut"
}
trap cleanup EXIT

# The longest path below the install folder, as Windows counts it: "D:\Quenlo\" and the
# relative path in UTF-16 units.
longest() {  # longest f|d
  (cd "$install_folder" && find . -mindepth 1 -type "$1" -printf '%P\0') |
    while IFS= read -r -d '' path; do
      echo $((10 + $(printf %s "$path" | iconv -f UTF-8 -t UTF-16LE | wc -c) / 2))
    done | sort -n | tail -n1
}
same_tree() { diff -r "$payload" "$install_folder" >&2; }
no_temporary_files() { [[ -z $(find "$install_folder" -name '*.~*' -print -quit) ]]; }
ended_or_message() { ! installer_running || [[ -n $(failure_message_window) ]]; }
# The installer's failure message, which names the path it could not write, answered.
report_message() {  # report_message ROUND
  shot "failure_$1"
  echo "the installer says: $(wine_run "$answer_box" 1000 ok </dev/null 2>/dev/null | tr '\n' ' ')" >&2
}
# Every installed file made older, so that the next install must replace each one.
make_older() {
  find "$install_folder" -type f -exec sh -c 'for f; do echo "an older version" >"$f"; done' sh {} +
}
different_tree() { ! diff -rq "$payload" "$install_folder" >/dev/null; }

rm -rf "$install_folder"
rm -f "$shortcut"
export LC_ALL=C.UTF-8
for round in first second; do
  if [[ $round == second ]]; then
    make_older
    check "before the second install: the installed files are older ones" different_tree
  fi
  installer_start "$exe"
  install_click
  within 60 ended_or_message || true
  [[ -z $(failure_message_window) ]] || report_message "$round"
  installer_wait 20 || installer_kill
  check "$round install: the installer ends with exit code 0" test "${installer_exit:-none}" = 0
  check "$round install: every file is below D:\\Quenlo, byte for byte" same_tree
  check "$round install: no temporary file is left" no_temporary_files
  check "$round install: a file path of 249 units (got $(longest f))" test "$(longest f)" = 249
  check "$round install: a folder path of 247 units (got $(longest d))" test "$(longest d)" = 247
  check "$round install: the Chinese path lands as written" test -d "$install_folder/中文目录"
done

checks_end
