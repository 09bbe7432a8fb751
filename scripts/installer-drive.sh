# Sourced by scripts/run.sh and the end-to-end test: runs the installer under Wine on the current
# display and acts on it as a person would. Needs wine-env.sh sourced and DISPLAY set.

# The main window is 500 x 300, centred on the screen; the install button sits at 150,255
# (200 x 30) in it, the strip's close button at 471,3 (26 x 20) in the strip on its top edge.
installer_place() {  # sets main_x main_y
  local width height
  read -r width height < <(xdotool getdisplaygeometry)
  main_x=$(((width - 500) / 2)) main_y=$(((height - 300) / 2))
}
install_button_x() { echo $((main_x + 150 + 100)); }
install_button_y() { echo $((main_y + 255 + 15)); }
close_button_x() { echo $((main_x + 471 + 13)); }
close_button_y() { echo $((main_y + 3 + 10)); }

_quenlo_until() {  # _quenlo_until SECONDS COMMAND...
  local tenths=$(($1 * 10)) i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The current time in milliseconds, in $now.
quenlo_now() {
  local t=${EPOCHREALTIME/[.,]/}
  now=$((t / 1000))
}

installer_pid=
installer_exit=
installer_ended=
# The first visible window of the installer of the size WIDTH x HEIGHT, in $installer_found.
installer_found=
_installer_window_of() {  # _installer_window_of WIDTH HEIGHT
  local w
  installer_found=
  for w in $(xdotool search --onlyvisible --pid "$installer_pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [[ $WIDTH == "$1" && $HEIGHT == "$2" ]]; then
      installer_found=$w
      return 0
    fi
  done
  return 1
}
_installer_window() { _installer_window_of 500 300; }
# The caption strip is shown, and has the keyboard focus.
installer_strip_focused() {
  _installer_window_of 500 27 && [[ $(xdotool getwindowfocus 2>/dev/null) == "$installer_found" ]]
}
installer_strip_gone() { _installer_window && ! _installer_window_of 500 27; }
# Starts the installer and waits until its main window shows; sets installer_pid.
installer_start() {  # installer_start EXE
  installer_exit=
  bash "$quenlo_repo/scripts/wine-run.sh" "$1" </dev/null &
  installer_pid=$!
  installer_place
  _quenlo_until 30 _installer_window || { echo "the installer's window did not show" >&2; return 1; }
  sleep 0.5  # let it paint
}
installer_running() {  # an ended child stays a zombie (state Z) until it is waited for
  local stat
  [[ -n $installer_pid ]] && read -r stat 2>/dev/null <"/proc/$installer_pid/stat" || return 1
  stat=${stat##*) }
  [[ $stat != Z* ]]
}
# Waits for the installer to end, looking every 10 ms; sets installer_exit (the low byte of its
# exit code) and installer_ended (when it was seen to end, in ms).
installer_wait() {  # installer_wait SECONDS
  local deadline
  quenlo_now
  deadline=$((now + $1 * 1000))
  while installer_running; do
    quenlo_now
    if ((now > deadline)); then
      echo "the installer did not end within $1 s" >&2
      return 1
    fi
    sleep 0.01
  done
  quenlo_now
  installer_ended=$now
  installer_exit=0
  wait "$installer_pid" || installer_exit=$?
}
installer_kill() {
  if [[ -n $installer_pid ]] && kill "$installer_pid" 2>/dev/null; then
    wait "$installer_pid" 2>/dev/null || true
  fi
}

click_at() {  # click_at X Y [CLICKS]
  xdotool mousemove "$1" "$2" sleep 0.1 click --repeat "${3:-1}" --delay 60 1
}

# The installed program's window, titled "Quenlo".
quenlo_windows() { xdotool search --onlyvisible --name '^Quenlo$' 2>/dev/null || true; }
quenlo_started() { [[ -n $(quenlo_windows) ]]; }
# The installer's failure message box.
failure_message_window() { xdotool search --onlyvisible --name '^Quenlo 安装程序$' 2>/dev/null | head -n1; }
# Ends every started copy of the installed program.
quenlo_stop() {
  local w pid
  for w in $(quenlo_windows); do
    pid=$(xdotool getwindowpid "$w" 2>/dev/null) && kill "$pid" 2>/dev/null || true
  done
  _quenlo_until 10 eval '! quenlo_started' || true
}

# The current user's desktop folder in the prefix.
desktop_dir() {
  local dir
  for dir in "$WINEPREFIX"/drive_c/users/*/Desktop; do
    [[ $dir == */Public/Desktop ]] && continue
    echo "$dir"
    return 0
  done
  return 1
}

# The target a shell link records: LinkInfo's local base path (ANSI, NUL-terminated).
lnk_target() {  # lnk_target FILE
  local f=$1 flags pos info
  _u32() { od -An -tu4 -j "$1" -N4 "$f" | tr -d ' \n'; }
  _u16() { od -An -tu2 -j "$1" -N2 "$f" | tr -d ' \n'; }
  [[ $(od -An -tx1 -N4 "$f" | tr -d ' \n') == 4c000000 ]] || return 1
  flags=$(_u32 20)
  pos=76
  if ((flags & 1)); then pos=$((pos + 2 + $(_u16 76))); fi  # the item id list
  ((flags & 2)) || return 1
  info=$pos
  (($(_u32 $((info + 8))) & 1)) || return 1
  dd if="$f" bs=1 skip=$((info + $(_u32 $((info + 16))))) count=260 status=none |
    tr '\0' '\n' | head -n1
}
