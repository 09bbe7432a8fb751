#!/usr/bin/env bash
# The project's Wine: one environment, one prefix, made here when it is missing or outdated.
#   bash scripts/wine.sh run PROGRAM.exe [ARGS...]
#     runs one Windows program in the prefix with code page 936; the windows preset's test
#     emulator. DISPLAY passes through: programs that open windows need one.
#   bash scripts/wine.sh session COMMAND [ARGS...]
#     runs a command with a virtual display (DISPLAY set for it) and a warm wineserver, both
#     stopped on every way out; exits with the command's status.
#   bash scripts/wine.sh prefix
#     makes the prefix now; run and session make it too when it is missing or outdated.
# Sourced, it sets the environment and defines wine_run (the same as run) for the shell tests.
# QUENLO_WINE_ROOT (default <repo>/build) holds the prefix (wine/), drive D: (drive_d/), the
# zh_CN locale (locale/) and the HOME Wine sees (wine-home/). Give another one to keep a second
# set of Wine state apart, for example for two runs at once in one work tree.
# QUENLO_WINE_ARCH=win64 runs 64-bit programs (the windows64 preset) in a 64-bit prefix (wine64/)
# with Wine's 64-bit loader and server alone, for machines that cannot run 32-bit programs.

quenlo_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QUENLO_WINE_ROOT=${QUENLO_WINE_ROOT:-$quenlo_repo/build}
if [[ ${QUENLO_WINE_ARCH:-win32} == win64 ]]; then
  export QUENLO_WINE_ARCH=win64
  export WINEPREFIX=$QUENLO_WINE_ROOT/wine64
  export WINEARCH=win64
  # The wine command starts the 32-bit loader whenever it is installed, even where it cannot
  # run; these are what it would use on a 64-bit-only install.
  export WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
  wine_loader=$WINELOADER wine_server=$WINESERVER
  # For callers that name the commands themselves.
  wine() { "$wine_loader" "$@"; }
  wineserver() { "$wine_server" "$@"; }
else
  export WINEPREFIX=$QUENLO_WINE_ROOT/wine
  export WINEARCH=win32
  wine_loader=wine wine_server=wineserver
fi
export WINEDEBUG=-all
# No Mono/Gecko prompts and no desktop files written for the user.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Nothing of Wine's may land in the real home folder.
export HOME=$QUENLO_WINE_ROOT/wine-home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache

# Wine takes the ANSI code page from the locale: zh_CN gives 936, as on a Chinese Windows. Set
# for the Windows programs only, so host tools keep their own language.
wine_locale_folder=$QUENLO_WINE_ROOT/locale
wine_locale=(LOCPATH="$wine_locale_folder" LC_ALL=zh_CN.UTF-8)

# Raise the number when the steps of wine_make_prefix change, so existing prefixes are made again.
wine_prefix_version="quenlo-wine-prefix 2"
wine_prefix_ready() {
  [[ -f $wine_locale_folder/zh_CN.UTF-8/LC_CTYPE && -f $WINEPREFIX/.quenlo-ready &&
    $(<"$WINEPREFIX/.quenlo-ready") == "$wine_prefix_version" ]]
}

# Each step of making the prefix: its output goes to the log, and a failed step says which it was
# and shows the log's end, as Wine's own messages are the only clue to what went wrong.
wine_prefix_log=$QUENLO_WINE_ROOT/$(basename "$WINEPREFIX")-prefix.log
wine_prefix_step() {  # wine_prefix_step DESCRIPTION COMMAND [ARGS...]
  local what=$1 status=0
  shift
  echo "== $what: $*" >>"$wine_prefix_log"
  # A Wine that hangs where it cannot work must not hold the test run until its own time is up.
  timeout 300 "$@" </dev/null >>"$wine_prefix_log" 2>&1 || status=$?
  ((status == 0)) && return 0
  {
    echo "wine.sh: making the prefix $WINEPREFIX failed: $what (exit $status$( ((status == 124)) && echo ", timed out after 300 s")); the end of $wine_prefix_log:"
    tail -n 25 "$wine_prefix_log" | sed 's/^/  | /'
    echo "  | $(uname -srm); /tmp: $(df -h /tmp 2>/dev/null | sed -n 2p); $(grep -E ' /tmp | / ' /proc/mounts | paste -sd ';')"
  } >&2
  return 1
}
# Wine's server keeps running for a few seconds after the last program; the registry reaches the
# disk when it ends.
wine_prefix_server_end() {
  timeout 60 "$wine_server" -w || "$wine_server" -k || true
}

# Makes the locale and the prefix unless they are ready; one maker at a time. Runs in a process
# of its own (wine.sh prefix), where a failed step always stops it. Ends by running a Windows
# program, so a prefix counts as ready only once Wine has started one in it.
wine_make_prefix() {
  mkdir -p "$QUENLO_WINE_ROOT" "$HOME"
  exec 9>"$QUENLO_WINE_ROOT/.wine-prefix.lock"
  flock 9
  wine_prefix_ready && return 0
  if [[ ! -f $wine_locale_folder/zh_CN.UTF-8/LC_CTYPE ]]; then
    mkdir -p "$wine_locale_folder"
    # localedef exits non-zero for mere warnings; the file check below is what counts.
    localedef -i zh_CN -f UTF-8 "$wine_locale_folder/zh_CN.UTF-8" >/dev/null 2>&1 || true
    [[ -f $wine_locale_folder/zh_CN.UTF-8/LC_CTYPE ]] ||
      { echo "wine.sh: localedef zh_CN failed" >&2; return 1; }
  fi

  rm -rf "$WINEPREFIX"  # an older one, or what an interrupted run left
  echo "wine.sh: creating $WINEPREFIX" >&2
  : >"$wine_prefix_log"
  # wineboot's status says little (it fails for a missing optional part); the registry it
  # leaves behind is what counts.
  wine_prefix_step "wineboot" "$wine_loader" wineboot -i || true
  wine_prefix_server_end
  [[ -f $WINEPREFIX/system.reg ]] ||
    { wine_prefix_step "wineboot made no registry" false; return 1; }

  # Wine links these to folders in $HOME; real folders keep shortcuts and files in the prefix.
  local folder users=$WINEPREFIX/drive_c/users
  for folder in "$users"/*/{Desktop,Documents,Downloads,Music,Pictures,Videos}; do
    if [[ -L $folder ]]; then
      rm -f "$folder"
      mkdir -p "$folder"
    fi
  done

  # Without a window manager closing a window otherwise takes seconds; a crash must not open a
  # dialog that waits forever.
  wine_prefix_step "setting the window manager off" "$wine_loader" reg add \
    'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f || return 1
  wine_prefix_step "setting the crash dialog off" "$wine_loader" reg add \
    'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f || return 1

  mkdir -p "$QUENLO_WINE_ROOT/drive_d"
  ln -sfn "$QUENLO_WINE_ROOT/drive_d" "$WINEPREFIX/dosdevices/d:"

  wine_prefix_step "running a Windows program (cmd)" "$wine_loader" cmd /c echo quenlo-wine-runs ||
    return 1
  grep -q quenlo-wine-runs "$wine_prefix_log" ||
    { wine_prefix_step "cmd printed nothing" false; return 1; }

  wine_prefix_server_end
  echo "$wine_prefix_version" >"$WINEPREFIX/.quenlo-ready"
}

# Wine's 32-bit side is a 32-bit Linux program: a kernel without 32-bit emulation (some virtual
# machines boot with it off) cannot start it, and then no 32-bit Windows program runs here.
if [[ ${QUENLO_WINE_ARCH:-} == win64 ]]; then
  wine_runs_here() {
    [[ -x $wine_loader ]] && "$wine_server" --version </dev/null >/dev/null 2>&1
  }
  wine_cannot_run="Wine's 64-bit side is not installed (the wine64 package) or cannot start"
else
  wine_runs_here() {
    /usr/lib/wine/wineserver32 --version </dev/null >/dev/null 2>&1
  }
  wine_cannot_run="this machine's kernel does not run 32-bit programs (32-bit emulation is off), so Wine's 32-bit side cannot start"
fi

# The prefix, and the folder behind drive D:, which may have been removed to start afresh.
wine_ready() {
  wine_runs_here || { echo "wine.sh: $wine_cannot_run" >&2; return 1; }
  wine_prefix_ready || bash "$quenlo_repo/scripts/wine.sh" prefix || return 1
  mkdir -p "$QUENLO_WINE_ROOT/drive_d"
}
wine_run() {  # wine_run PROGRAM.exe [ARGS...]
  wine_ready && env "${wine_locale[@]}" "$wine_loader" "$@"
}

# Stopped by the session on its way out.
wine_session_display_pid=
wine_session_end() {
  "$wine_server" -k >/dev/null 2>&1 || true
  "$wine_server" -w >/dev/null 2>&1 || true
  if [[ -n $wine_session_display_pid ]]; then
    kill "$wine_session_display_pid" 2>/dev/null || true
    wait "$wine_session_display_pid" 2>/dev/null || true
  fi
}

# A virtual display on a free number from 200 on, clear of the ones people pick by hand.
wine_session_display() {
  local n
  for ((n = 200; n < 300; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    wine_session_display_pid=$!
    for _ in $(seq 50); do
      [[ -e /tmp/.X11-unix/X$n ]] && break
      kill -0 "$wine_session_display_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [[ -e /tmp/.X11-unix/X$n ]] && kill -0 "$wine_session_display_pid" 2>/dev/null; then
      export DISPLAY=:$n
      return 0
    fi
    kill "$wine_session_display_pid" 2>/dev/null || true
    wait "$wine_session_display_pid" 2>/dev/null || true
    wine_session_display_pid=
  done
  echo "wine.sh: no free display for Xvfb" >&2
  return 1
}

# Run rather than sourced; `bash -c 'source wine.sh ...' wine.sh` gives $0 the script's own name.
if ! (return 0 2>/dev/null); then
  set -euo pipefail
  usage() {
    echo "usage: bash scripts/wine.sh run PROGRAM.exe [ARGS...] | session COMMAND [ARGS...]" \
      "| prefix" >&2
    exit 2
  }
  case ${1:-} in
    prefix) wine_make_prefix ;;
    run)
      (($# >= 2)) || usage
      shift
      wine_ready
      exec env "${wine_locale[@]}" "$wine_loader" "$@"
      ;;
    session)
      (($# >= 2)) || usage
      shift
      wine_ready
      trap wine_session_end EXIT
      trap 'exit 130' INT
      trap 'exit 143' TERM HUP
      wine_session_display
      # Warm: otherwise Wine's background services hold the command's output open.
      "$wine_server" -p </dev/null >/dev/null 2>&1 ||
        { echo "wine.sh: wineserver -p failed to start the server" >&2; exit 1; }
      timeout 300 "$wine_loader" wineboot </dev/null >/dev/null 2>&1 ||
        { echo "wine.sh: wineboot failed to start Wine's services (exit $?)" >&2; exit 1; }
      status=0
      "$@" || status=$?
      exit "$status"
      ;;
    *) usage ;;
  esac
fi
