#!/usr/bin/env bash
# The install as a person does it: the real installer under Wine on the session's display, the
# install button clicked by computed coordinates, and what lands on drive D:, on the desktop and
# on the screen checked afterwards.
#   install_e2e_test.sh QuenloInstaller.exe PAYLOAD_DIR ARTIFACT_DIR
# Needs DISPLAY (scripts/wine-session.sh sets it) and must run alone: it empties D:\Quenlo and
# takes drive D: away for a while.
set -euo pipefail
exe=$1 payload=$2 artifacts=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/wine-env.sh"
source "$quenlo_repo/scripts/installer-drive.sh"
[[ -n ${DISPLAY:-} ]] || { echo "install_e2e: no DISPLAY" >&2; exit 1; }
rm -rf "$artifacts"
mkdir -p "$artifacts"

install_dir=$QUENLO_WINE_ROOT/drive_d/Quenlo
drive_link=$WINEPREFIX/dosdevices/d:
drive_target=$(readlink "$drive_link")
desktop=$(desktop_dir)
shortcut=$desktop/Quenlo.lnk

cleanup() {
  installer_kill
  quenlo_stop
  ln -sfn "$drive_target" "$drive_link"
}
trap cleanup EXIT

source "$here/checks.sh"
fresh() {  # no install folder, no shortcut, no program running
  quenlo_stop
  rm -rf "$install_dir"
  rm -f "$shortcut"
}
same_tree() { diff -r "$payload" "$install_dir" >&2; }
same_file() { cmp -s "$1" "$2"; }
has() { [[ $1 == "$2" ]]; }
target_is() { [[ $(lnk_target "$shortcut") == 'D:\Quenlo\Quenlo.exe' ]]; }
one_program() { [[ $(quenlo_windows | wc -l) == 1 ]]; }
not_started() { ! quenlo_started; }
ends_with() {  # ends_with CODE [SECONDS]
  installer_wait "${2:-60}" && [[ $installer_exit == "$1" ]]
}

# --- one click -----------------------------------------------------------------------------
fresh
installer_start "$exe"
shot before_click
click_at "$(install_button_x)" "$(install_button_y)"
check "one click: the installer ends with exit code 0" ends_with 0
check "one click: a window \"Quenlo\" appears" _quenlo_until 10 quenlo_started
shot after_install
check "every payload file is below D:\\Quenlo, byte for byte" same_tree
# Written through code page 936 and back: the Chinese names must come out as they went in.
for name in "TTF/标题粗体B.ttf" "图标库A.dll" "界面图片B.dll" "按钮动画C.dll"; do
  check "the Chinese name $name lands as written" test -f "$install_dir/$name"
done
check "the fonts are in TTF" test "$(find "$install_dir/TTF" -name '*.ttf' | wc -l)" -eq 5
check "the desktop shortcut Quenlo.lnk is there" test -f "$shortcut"
check "the shortcut targets D:\\Quenlo\\Quenlo.exe" target_is

# --- a double click over an earlier install --------------------------------------------------
fresh
mkdir -p "$install_dir/TTF"
echo "the user's own notes" >"$install_dir/notes.txt"
echo "an extra font" >"$install_dir/TTF/extra.ttf"
echo "an old program" >"$install_dir/Quenlo.exe"
echo "an old font" >"$install_dir/TTF/DejaVuSans.ttf"
cp "$install_dir/notes.txt" "$install_dir/TTF/extra.ttf" "$artifacts/"
installer_start "$exe"
click_at "$(install_button_x)" "$(install_button_y)" 2
check "double click: the installer ends with exit code 0" ends_with 0
check "double click: the program is started once" _quenlo_until 10 one_program
sleep 1
check "double click: still one program after a while" one_program
check "a file the pack does not name stays untouched" same_file "$artifacts/notes.txt" "$install_dir/notes.txt"
check "nor in a sub-folder" same_file "$artifacts/extra.ttf" "$install_dir/TTF/extra.ttf"
check "an older Quenlo.exe is replaced" same_file "$payload/Quenlo.exe" "$install_dir/Quenlo.exe"
check "an older font is replaced" same_file "$payload/TTF/DejaVuSans.ttf" "$install_dir/TTF/DejaVuSans.ttf"

# --- the close button during the final wait --------------------------------------------------
# The shortcut is made right before the program is started and the wait begins, and no event is
# handled in between: a close click from then on is handled by the wait.
fresh
installer_start "$exe"
click_at "$(install_button_x)" "$(install_button_y)"
shortcut_made() { [[ -f $shortcut ]]; }
check "the shortcut is made before the final wait" _quenlo_until 30 shortcut_made
sleep 0.2
if installer_running; then
  click_at "$(close_button_x)" "$(close_button_y)"
  # The wait has most of its 2000 ms to go; the close button must not sit them out.
  check "the close button ends the installer at once with exit code 0" ends_with 0 1
  check "the started program keeps running" _quenlo_until 10 quenlo_started
  sleep 0.5
  check "and is still running a while later" quenlo_started
  shot closed_during_wait
else
  fail "the installer had ended before its final wait could be interrupted"
fi

# --- drive D: missing ----------------------------------------------------------------------
fresh
rm -f "$drive_link"
installer_start "$exe"
click_at "$(install_button_x)" "$(install_button_y)"
message=
found_message() { message=$(failure_message_window); [[ -n $message ]]; }
check "no drive D: the failure message appears" _quenlo_until 30 found_message
shot failure_message
check "no drive D: nothing is started" not_started
check "no drive D: no shortcut is made" test ! -e "$shortcut"
check "no drive D: the installer waits for the message to be dismissed" installer_running
# While the message is up the installer's windows take no input: the close button cannot turn
# the failure into an exit code of success.
click_at "$(close_button_x)" "$(close_button_y)"
sleep 0.5
check "no drive D: the close button does nothing behind the message" installer_running
if [[ -n $message ]]; then
  xdotool windowfocus "$message" 2>/dev/null || true
  xdotool key Return
fi
check "no drive D: the installer ends with exit code 1 once it is dismissed" ends_with 1 20
check "no drive D: still nothing started" not_started
ln -sfn "$drive_target" "$drive_link"

# --- a file that cannot be written ---------------------------------------------------------
# A folder where a font should go: that entry cannot be written, the others can.
fresh
mkdir -p "$install_dir/TTF/DejaVuSans.ttf"
installer_start "$exe"
click_at "$(install_button_x)" "$(install_button_y)"
message=
check "unwritable file: the failure message appears" _quenlo_until 30 found_message
shot failure_message_file
check "unwritable file: nothing is started" not_started
check "unwritable file: no shortcut is made" test ! -e "$shortcut"
if [[ -n $message ]]; then
  xdotool windowfocus "$message" 2>/dev/null || true
  xdotool key Return
fi
check "unwritable file: the installer ends with exit code 1" ends_with 1 20
fresh

if ((failures)); then
  echo "install_e2e: $failures check(s) failed; screenshots in $artifacts" >&2
  exit 1
fi
echo "install_e2e: all checks passed; screenshots in $artifacts"
