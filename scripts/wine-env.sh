# Sourced by the wine-*.sh scripts: the environment every Wine run of the project shares.
# QUENLO_WINE_ROOT (default <repo>/build) holds the prefix (wine/), drive D: (drive_d/), the
# zh_CN locale (locale/) and the HOME Wine sees (wine-home/). Give a different one to keep a
# second set of Wine state apart from the default one, for example in a shared work tree.

quenlo_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QUENLO_WINE_ROOT=${QUENLO_WINE_ROOT:-$quenlo_repo/build}
export WINEPREFIX=$QUENLO_WINE_ROOT/wine
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono/Gecko prompts and no desktop files written for the user.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine takes the ANSI code page from the locale: zh_CN gives 936, as on a Chinese Windows. Set
# for the Windows programs only (wine-run.sh), so host tools keep their own language.
quenlo_locale_dir=$QUENLO_WINE_ROOT/locale
quenlo_wine_locale=(LOCPATH="$quenlo_locale_dir" LC_ALL=zh_CN.UTF-8)
# Nothing of Wine's may land in the real home folder.
export HOME=$QUENLO_WINE_ROOT/wine-home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
quenlo_wine_ready=$WINEPREFIX/.quenlo-ready
