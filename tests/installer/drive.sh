# Sourced by the installer's shell tests and scripts/run.sh: runs the installer under Wine on
# the current display and acts on it as a person would. Needs scripts/wine.sh sourced and
# DISPLAY set; installer_geometry first, so the places come from the installer's own layouts.

# Sets main_*, banner_*, install_button_*, strip_*, version_label_* and close_button_* (_left,
# _top in the window, _width, _height) from the build's layout_geometry.exe.
installer_geometry() {  # installer_geometry LAYOUT_GEOMETRY.exe
  local said
  said=$(wine_run "$1" </dev/null | tr -d '\r') || said=
  if [[ $said != *close_button_height=* ]] || grep -qvE '^[a-z_]+=-?[0-9]+$' <<<"$said"; then
    echo "$1 gave no layout geometry: $said" >&2
    return 1
  fi
  eval "$said"
}

within() {  # within SECONDS COMMAND...: tries every 0.1 s until the command succeeds
  local tenths=$(($1 * 10)) i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The current time in milliseconds, in $now.
now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  now=$((t / 1000))
}

# --- the installer's windows --------------------------------------------------------------------
window_position() {  # window_position WINDOW -> "X Y"
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y"
}
window_at() { [[ $(window_position "$1") == "$2 $3" ]]; }  # window_at WINDOW X Y
window_focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }

installer_pid=
# The installer's visible main window and strip, told apart by their sizes, in main_id and
# strip_id (empty when not shown).
main_id= strip_id=
installer_windows() {
  local w
  main_id= strip_id=
  for w in $(xdotool search --onlyvisible --pid "$installer_pid" 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [[ $WIDTH == "$main_width" && $HEIGHT == "$main_height" ]]; then main_id=$w; fi
    if [[ $WIDTH == "$strip_width" && $HEIGHT == "$strip_height" ]]; then strip_id=$w; fi
  done
}
installer_shown() { installer_windows && [[ -n $main_id && -n $strip_id ]]; }
installer_strip_gone() { installer_windows && [[ -n $main_id && -z $strip_id ]]; }

# The screen point at the centre of a control, as its window is now.
install_button_centre() {
  local x y
  installer_windows
  read -r x y < <(window_position "$main_id")
  echo "$((x + install_button_left + install_button_width / 2))" \
    "$((y + install_button_top + install_button_height / 2))"
}
close_button_centre() {
  local x y
  installer_windows
  read -r x y < <(window_position "$strip_id")
  echo "$((x + close_button_left + close_button_width / 2))" \
    "$((y + close_button_top + close_button_height / 2))"
}

# --- the installer's process --------------------------------------------------------------------
installer_exit=
installer_ended=
# Starts the installer, the pointer away from it, and waits until both its windows show.
installer_start() {  # installer_start EXE
  installer_exit=
  xdotool mousemove 0 0
  # Wine execs its way down to the program, which so keeps this process id.
  bash "$quenlo_repo/scripts/wine.sh" run "$1" </dev/null &
  installer_pid=$!
  within 30 installer_shown || { echo "the installer's windows did not show" >&2; return 1; }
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
  now_ms
  deadline=$((now + $1 * 1000))
  while installer_running; do
    now_ms
    if ((now > deadline)); then
      echo "the installer did not end within $1 s" >&2
      return 1
    fi
    sleep 0.01
  done
  now_ms
  installer_ended=$now
  installer_exit=0
  wait "$installer_pid" || installer_exit=$?
  installer_pid=
}
# The installer ends with the exit code CODE within SECONDS (default 60); if it does not end, it
# is ended.
installer_ends_with() {  # installer_ends_with CODE [SECONDS]
  if ! installer_wait "${2:-60}"; then
    installer_kill
    return 1
  fi
  [[ $installer_exit == "$1" ]]
}
installer_kill() {
  if [[ -n $installer_pid ]] && kill "$installer_pid" 2>/dev/null; then
    wait "$installer_pid" 2>/dev/null || true
  fi
  installer_pid=
}

# --- a person's hand ----------------------------------------------------------------------------
click_at() {  # click_at X Y [CLICKS]
  xdotool mousemove "$1" "$2" sleep 0.1 click --repeat "${3:-1}" --delay 60 1
}
install_click() { click_at $(install_button_centre) "$@"; }  # install_click [CLICKS]
close_click() { click_at $(close_button_centre); }
drag() {  # drag X Y DX DY: a left-button drag from screen point X,Y
  xdotool mousemove "$1" "$2" mousedown 1 sleep 0.2 mousemove $(($1 + $3)) $(($2 + $4)) \
    sleep 0.1 mouseup 1
}

# --- what the install leaves --------------------------------------------------------------------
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
  within 10 eval '! quenlo_started' || true
}

# The current user's desktop folder in the prefix.
desktop_folder() {
  local folder
  for folder in "$WINEPREFIX"/drive_c/users/*/Desktop; do
    [[ $folder == */Public/Desktop ]] && continue
    echo "$folder"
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
