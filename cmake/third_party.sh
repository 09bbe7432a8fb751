#!/usr/bin/env bash
# Builds the Windows target's libpng (with the mingw zlib) and giflib from Debian's source
# packages into build/third_party/{include,lib}, once. ThirdParty.cmake beside it runs it when
# a Windows preset is configured, and imports them.
#   bash cmake/third_party.sh [TRIPLE]   i686-w64-mingw32 (default) or x86_64-w64-mingw32,
#                                         whose libraries go to build/third_party-x86_64
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
triple=${1:-i686-w64-mingw32}
case $triple in
  i686-w64-mingw32) out=$repo/build/third_party ;;
  x86_64-w64-mingw32) out=$repo/build/third_party-x86_64 ;;
  *) echo "third_party.sh: no toolchain for $triple" >&2; exit 2 ;;
esac
work=$out-work
stamp=$out/.built
want="libpng1.6/bookworm giflib/bookworm 1"

mkdir -p "$repo/build"
exec 9>"$out.lock"
flock 9
[[ -f $stamp && $(cat "$stamp") == "$want" ]] && exit 0

echo "third_party: building libpng and giflib for $triple" >&2
rm -rf "$work" "$out"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/empty" "$work/src"

# Source entries that mirror the system's binary ones, kept away from the system's apt state.
system_sources=/etc/apt/sources.list.d/debian.sources
if [[ -f $system_sources ]]; then
  sed 's/^Types: *deb$/Types: deb-src/' "$system_sources" >"$work/apt/deb-src.sources"
else
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    >"$work/apt/deb-src.sources"
fi
apt_opts=(-o "Dir::Etc::SourceList=$work/apt/deb-src.sources"
          -o "Dir::Etc::SourceParts=$work/apt/empty"
          -o "Dir::State::Lists=$work/apt/lists"
          -o "Dir::Cache=$work/apt/cache"
          -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" -qq update
cd "$work/src"
# The bookworm versions: the security suite's sources are not served.
apt-get "${apt_opts[@]}" -qq source --download-only libpng1.6/bookworm giflib/bookworm
# apt has checked the files against the signed index already.
dpkg-source --no-check -x libpng1.6_*.dsc libpng >/dev/null
dpkg-source --no-check -x giflib_*.dsc giflib >/dev/null

mingw=/usr/$triple
cmake -S libpng -B libpng-build -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-${triple%%-*}.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw/include" >/dev/null
cmake --build libpng-build -j4 >/dev/null
cmake --install libpng-build >/dev/null

make -C giflib -s CC="$triple-gcc" AR="$triple-ar" libgif.a >/dev/null
install -m 644 giflib/gif_lib.h "$out/include/"
install -m 644 giflib/libgif.a "$out/lib/"

rm -rf "$work"
echo "$want" >"$stamp"
