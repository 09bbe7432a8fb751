#!/usr/bin/env bash
# Makes the project's Wine prefix once (see wine-env.sh for where); quick when it is ready.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

mkdir -p "$QUENLO_WINE_ROOT" "$HOME"
exec 9>"$QUENLO_WINE_ROOT/.wine-prefix.lock"
flock 9
if [[ ! -f $quenlo_locale_dir/zh_CN.UTF-8/LC_CTYPE ]]; then
  mkdir -p "$quenlo_locale_dir"
  # localedef exits non-zero for mere warnings; the file check below is what counts.
  localedef -i zh_CN -f UTF-8 "$quenlo_locale_dir/zh_CN.UTF-8" >/dev/null 2>&1 || true
  [[ -f $quenlo_locale_dir/zh_CN.UTF-8/LC_CTYPE ]] || { echo "wine-prefix: localedef zh_CN failed" >&2; exit 1; }
fi

# Raise the number when the steps below change, so existing prefixes are made again.
version="quenlo-wine-prefix 1"
[[ -f $quenlo_wine_ready && $(cat "$quenlo_wine_ready") == "$version" ]] && exit 0
rm -rf "$WINEPREFIX"  # an older one, or what an interrupted run left
echo "wine-prefix: creating $WINEPREFIX" >&2
wineboot -i </dev/null >/dev/null 2>&1 || true
# The registry reaches the disk when the server ends.
timeout 60 wineserver -w || wineserver -k || true
[[ -f $WINEPREFIX/system.reg ]] || { echo "wine-prefix: wineboot made no prefix" >&2; exit 1; }

# Wine links these to folders in $HOME; real folders keep shortcuts and files inside the prefix.
for dir in "$WINEPREFIX"/drive_c/users/*/{Desktop,Documents,Downloads,Music,Pictures,Videos}; do
  if [[ -L $dir ]]; then
    rm -f "$dir"
    mkdir -p "$dir"
  fi
done

# Without a window manager closing a window otherwise takes seconds; a crash must not open a
# dialog that waits forever.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1

mkdir -p "$QUENLO_WINE_ROOT/drive_d"
ln -sfn "$QUENLO_WINE_ROOT/drive_d" "$WINEPREFIX/dosdevices/d:"

timeout 60 wineserver -w || wineserver -k || true
echo "$version" >"$quenlo_wine_ready"
