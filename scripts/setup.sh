#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian machine. Safe to run again:
# it only asks apt for packages that are missing.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

HOST_PKGS=(cmake g++ make pkg-config libgtest-dev clang libclang-rt-14-dev
           libpng-dev libgif-dev)
# fonts-noto-cjk: Wine's message boxes show the installer's Chinese texts with it, not as boxes.
# The 64-bit compiler and wine64 run the Windows tests as a 64-bit build on machines that cannot
# run 32-bit programs (scripts/test.sh).
WIN_PKGS=(g++-mingw-w64-i686 mingw-w64-tools libz-mingw-w64-dev wine wine32:i386 xvfb xdotool
          imagemagick locales dpkg-dev fonts-dejavu-core fonts-noto-cjk
          g++-mingw-w64-x86-64-posix wine64)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  updated=0
fi

for p in "${HOST_PKGS[@]}" "${WIN_PKGS[@]}"; do
  have "$p" || need+=("$p")
done

if ((${#need[@]})) || [[ "${updated:-1}" == 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if ((${#need[@]})); then
    apt-get install -y -qq --no-install-recommends "${need[@]}"
  fi
fi
