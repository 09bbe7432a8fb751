#!/usr/bin/env bash
# The install as a person does it: the real installer under Wine on the session's display, the
# install button clicked by computed coordinates, and what lands on drive D:, on the desktop and
# on the screen checked afterwards.
#   install_e2e_test.sh QuenloInstaller.exe PAYLOAD_FOLDER ARTIFACT_FOLDER \
#     MANY_ENTRIES_INSTALLER.exe answer_message_box.exe ASSET_FOLDER layout_geometry.exe
# MANY_ENTRIES_INSTALLER is the installer built with a payload of many small entries, which takes
# seconds to read. Needs DISPLAY (scripts/wine.sh session sets it) and must run alone: it empties
# D:\Quenlo and takes drive D: away for a while.
set -euo pipefail
exe=$1 payload=$2 artifacts=$3 many_entries_exe=$4 answer_box=$5 assets=$6 layout_geometry=$7
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/wine.sh"
source "$here/drive.sh"
source "$here/checks.sh"
checks_begin install_e2e
installer_geometry "$layout_geometry"

install_folder=$QUENLO_WINE_ROOT/drive_d/Quenlo
drive_link=$WINEPREFIX/dosdevices/d:
drive_target=$(readlink "$drive_link")
desktop=$(desktop_folder)
shortcut=$desktop/Quenlo.lnk

cleanup() {
  installer_kill
  quenlo_stop
  ln -sfn "$drive_target" "$drive_link"
}
trap cleanup EXIT

fresh() {  # no install folder, no shortcut, no program running
  quenlo_stop
  rm -rf "$install_folder"
  rm -f "$shortcut"
}
same_tree() { diff -r "$payload" "$install_folder" >&2; }
same_file() { cmp -s "$1" "$2"; }
target_is() { [[ $(lnk_target "$shortcut") == 'D:\Quenlo\Quenlo.exe' ]]; }
one_program() { [[ $(quenlo_windows | wc -l) == 1 ]]; }
not_started() { ! quenlo_started; }
nothing_installed() { [[ ! -e $install_folder || -z $(ls -A "$install_folder") ]]; }
# Waits up to 30 s for the shortcut file.
await_shortcut() { within 30 test -f "$shortcut"; }
# When the shortcut was last written, in ms: the install can be done with it before this script
# starts to look for it.
shortcut_written() {
  local time
  time=$(stat -c %.3Y "$shortcut")
  echo "${time/./}"
}
# A message box of the installer: its caption and text, read without answering it.
message=
read_message() {  # read_message SECONDS
  wine_run "$answer_box" $(($1 * 1000)) </dev/null >"$artifacts/message.txt" 2>/dev/null ||
    return 1
  message=$(<"$artifacts/message.txt")
}
failure_message_names() {  # failure_message_names PATH
  [[ $message == "Quenlo 安装程序"$'\n'"安装失败：无法写入 $1" ]] || {
    echo "the message reads: $message" >&2
    return 1
  }
}
no_message() { ! read_message "$1"; }  # no_message SECONDS
dismiss_message() {
  local box
  box=$(failure_message_window)
  if [[ -n $box ]]; then
    xdotool windowfocus "$box" 2>/dev/null || true
    xdotool key Return
  fi
}
band_picture "$assets" disabled "$artifacts/band_disabled_expected.png"
shows_disabled_button() {
  local x y
  installer_windows
  read -r x y < <(window_position "$main_id")
  shot "$1"
  band_shown "$artifacts/$1.png" "$x" "$y" "$artifacts/band_disabled_expected.png"
}

# --- one click, and the final wait -----------------------------------------------------------
# The shortcut is made right before the program is started and the wait begins: from then to
# the end of the process is the 2000 ms wait and little more.
fresh
installer_start "$exe"
shot before_click
install_click
check "one click: the shortcut appears" await_shortcut
check "one click: the installer ends with exit code 0" installer_ends_with 0
waited=$((installer_ended - $(shortcut_written)))
check "one click: from the shortcut to the end at least 2000 ms ($waited ms)" test "$waited" -ge 2000
check "one click: and not over 6000 ms" test "$waited" -le 6000
check "one click: a window \"Quenlo\" appears" within 10 quenlo_started
shot after_install
check "every payload file is below D:\\Quenlo, byte for byte" same_tree
# Written through code page 936 and back: the Chinese names must come out as they went in.
for name in "TTF/标题粗体B.ttf" "图标库A.dll" "界面图片B.dll" "按钮动画C.dll"; do
  check "the Chinese name $name lands as written" test -f "$install_folder/$name"
done
check "the fonts are in TTF" test "$(find "$install_folder/TTF" -name '*.ttf' | wc -l)" -eq 5
check "the desktop shortcut Quenlo.lnk is there" test -f "$shortcut"
check "the shortcut targets D:\\Quenlo\\Quenlo.exe" target_is

# --- a double click over an earlier install --------------------------------------------------
# The button stays disabled to the end: another click, even during the final wait, which
# handles clicks, starts no second install (that one would fail to replace the running
# program, or start it again).
fresh
mkdir -p "$install_folder/TTF"
echo "the user's own notes" >"$install_folder/notes.txt"
echo "an extra font" >"$install_folder/TTF/extra.ttf"
echo "an old program" >"$install_folder/Quenlo.exe"
echo "an old font" >"$install_folder/TTF/DejaVuSans.ttf"
cp "$install_folder/notes.txt" "$install_folder/TTF/extra.ttf" "$artifacts/"
installer_start "$exe"
install_click 2
check "double click: the shortcut appears" await_shortcut
check "double click: the install button shows its disabled picture in the final wait" \
  shows_disabled_button double_click_wait
install_click
check "double click: a click in the final wait starts no second install" no_message 3
check "double click: the installer ends with exit code 0" installer_ends_with 0 20
check "double click: the program is started once" within 10 one_program
sleep 1
check "double click: still one program after a while" one_program
check "a file the pack does not name stays untouched" same_file "$artifacts/notes.txt" "$install_folder/notes.txt"
check "nor in a sub-folder" same_file "$artifacts/extra.ttf" "$install_folder/TTF/extra.ttf"
check "an older Quenlo.exe is replaced" same_file "$payload/Quenlo.exe" "$install_folder/Quenlo.exe"
check "an older font is replaced" same_file "$payload/TTF/DejaVuSans.ttf" "$install_folder/TTF/DejaVuSans.ttf"

# --- the installed program still running ---------------------------------------------------
# A second install cannot replace the program the first one started: the message names it.
rm -f "$shortcut"
installer_start "$exe"
install_click
check "program running: the failure message appears" read_message 30
check "program running: it names D:\\Quenlo\\Quenlo.exe" failure_message_names 'D:\Quenlo\Quenlo.exe'
check "program running: no shortcut is made" test ! -e "$shortcut"
check "program running: nothing more is started" one_program
dismiss_message
check "program running: the installer ends with exit code 1" installer_ends_with 1 20

# --- the close button during the final wait --------------------------------------------------
fresh
installer_start "$exe"
install_click
check "the shortcut is made before the final wait" await_shortcut
sleep 0.2
if installer_running; then
  close_click
  # The wait has most of its 2000 ms to go; the close button must not sit them out.
  check "the close button ends the installer at once with exit code 0" installer_ends_with 0 1
  check "the started program keeps running" within 10 quenlo_started
  sleep 0.5
  check "and is still running a while later" quenlo_started
  shot closed_during_wait
else
  fail "the installer had ended before its final wait could be interrupted"
fi

# --- the close button while the pack is read ------------------------------------------------
# 250,000 entries take seconds to read, and the install folder is made only after the reading.
# The reading lets clicks through, so the button is disabled before it starts: a click then must
# not start a second install inside the first.
fresh
installer_start "$many_entries_exe"
install_click
sleep 0.5
check "close while reading: the install button shows its disabled picture" \
  shows_disabled_button while_reading
install_click
check "close while reading: the pack is still being read" test ! -e "$install_folder"
close_click
check "close while reading: the installer ends with exit code 0" installer_ends_with 0 5
check "close while reading: nothing is written below D:\\Quenlo" nothing_installed
check "close while reading: no shortcut is made" test ! -e "$shortcut"
check "close while reading: nothing is started" not_started

# --- Esc closes the strip; the install still works -------------------------------------------
fresh
installer_start "$exe"
check "Esc: the strip has the keyboard focus at start" within 10 window_focused "$strip_id"
xdotool key Escape
check "Esc: the strip is gone, the main window stays" within 10 installer_strip_gone
install_click
check "after Esc: the installer ends with exit code 0" installer_ends_with 0
check "after Esc: the program is started" within 10 quenlo_started
check "after Esc: every payload file is installed" same_tree
check "after Esc: the shortcut is made" target_is

# --- drive D: missing ----------------------------------------------------------------------
fresh
rm -f "$drive_link"
installer_start "$exe"
install_click
check "no drive D: the failure message appears" read_message 30
check "no drive D: it names D:\\Quenlo" failure_message_names 'D:\Quenlo'
shot failure_message
check "no drive D: nothing is started" not_started
check "no drive D: no shortcut is made" test ! -e "$shortcut"
check "no drive D: the installer waits for the message to be dismissed" installer_running
# While the message is up the installer's windows take no input: the close button cannot turn
# the failure into an exit code of success.
close_click
sleep 0.5
check "no drive D: the close button does nothing behind the message" installer_running
dismiss_message
check "no drive D: the installer ends with exit code 1 once it is dismissed" \
  installer_ends_with 1 20
check "no drive D: still nothing started" not_started
ln -sfn "$drive_target" "$drive_link"

# --- a file that cannot be written ---------------------------------------------------------
# A folder where a font should go: that entry cannot be written, the others can.
fresh
mkdir -p "$install_folder/TTF/DejaVuSans.ttf"
installer_start "$exe"
install_click
check "unwritable file: the failure message appears" read_message 30
check "unwritable file: it names that file" failure_message_names 'D:\Quenlo\TTF\DejaVuSans.ttf'
shot failure_message_file
check "unwritable file: nothing is started" not_started
check "unwritable file: no shortcut is made" test ! -e "$shortcut"
dismiss_message
check "unwritable file: the installer ends with exit code 1" installer_ends_with 1 20
fresh

# --- a full disk ---------------------------------------------------------------------------
# The installer alone runs under a file size limit below the payload's largest file: writes past
# it fail as on a full disk (SIGXFSZ ignored, so the write fails instead of ending the program).
# A file it could not write must not be left behind cut short.
largest=$(find "$payload" -type f -printf '%s\n' | sort -n | tail -n1)
failure_message_names_a_file() {
  [[ $message == "Quenlo 安装程序"$'\n'"安装失败：无法写入 D:\\Quenlo\\"?* ]] || {
    echo "the message reads: $message" >&2
    return 1
  }
}
no_cut_short_file() {
  local file
  while IFS= read -r -d '' file; do
    cmp -s "$file" "$payload/${file#"$install_folder"/}" || {
      echo "$file differs from the payload" >&2
      return 1
    }
  done < <(find "$install_folder" -type f -print0)
}
fresh
soft_limit=$(ulimit -S -f)
trap '' XFSZ
ulimit -S -f $((largest / 2048))
installer_start "$exe"
ulimit -S -f "$soft_limit"
trap - XFSZ
install_click
check "full disk: the failure message appears" read_message 30
check "full disk: it names a file below D:\\Quenlo" failure_message_names_a_file
check "full disk: every file it left is whole" no_cut_short_file
check "full disk: nothing is started" not_started
check "full disk: no shortcut is made" test ! -e "$shortcut"
dismiss_message
check "full disk: the installer ends with exit code 1" installer_ends_with 1 20
fresh

checks_end
