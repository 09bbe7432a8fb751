#!/usr/bin/env bash
# The installer follows its payload folder through the build itself: the folder is changed in
# each way that dates or a file list can hide, built again, and the image the installer carries
# is compared, names and bytes, with the folder; a build with nothing changed rewrites neither
# the image nor the installer. Reads the image; needs no Wine.
#   payload_build_test.sh SOURCE_FOLDER CMAKE EMBEDDED_IMAGE WORK_FOLDER
set -uo pipefail
source_folder=$1 cmake=$2 embedded_image=$3 work=$4
if ! command -v i686-w64-mingw32-g++-posix >/dev/null; then
  echo "SKIP: no cross compiler (scripts/setup.sh installs it)"
  exit 77
fi

# Brackets in the folder's path and a semicolon in a name: the build system must not read them.
payload="$work/Product [v2]/pl"
build=$work/build
log=$work/build.log
image=$build/payload.pack
installer=$build/installer/QuenloInstaller.exe
rm -rf "$work/Product [v2]" "$work/carried"
mkdir -p "$payload/sub"
printf 'MZ' >"$payload/Quenlo.exe"
echo one >"$payload/a.txt"
echo two >"$payload/b.txt"
echo semi >"$payload/notes; v2.txt"
echo deep >"$payload/sub/c.txt"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
build() {  # build: the README's build of the installer; its output goes to $log
  "$cmake" --build "$build" --target quenlo_installer -j "${QUENLO_JOBS:-4}" >"$log" 2>&1
}
# The installer's image, written out, against the folder.
carries_the_folder() {  # carries_the_folder WHAT
  rm -rf "$work/carried"
  if ! "$embedded_image" "$installer" "$image" "$work/carried"; then
    fail "$1: the installer's image cannot be read"
  elif ! differences=$(diff -r "$payload" "$work/carried" 2>&1); then
    fail "$1: the installer does not carry the folder as it is:"$'\n'"$differences"
  fi
}
built_and_carries() {  # built_and_carries WHAT
  if build; then carries_the_folder "$1"; else fail "$1: the build failed:"$'\n'"$(tail -n 30 "$log")"; fi
}
identity() { stat -c '%i %y' "$image" "$installer"; }

(cd "$source_folder" && "$cmake" --preset windows -B "$build" "-DQUENLO_PAYLOAD_DIR=$payload" \
  -DQUENLO_TESTS=OFF) >"$log" 2>&1 || { cat "$log"; echo "FAIL: configure" >&2; exit 1; }
built_and_carries "first build"

rm "$payload/b.txt"
mv "$payload/a.txt" "$payload/c.txt"
built_and_carries "a file deleted and one renamed"

echo four >"$payload/d.txt"
touch -d '2001-02-03 04:05:06' "$payload/d.txt"
built_and_carries "a file added with an old date"

touch -r "$payload/c.txt" "$work/date"
echo ONE >"$payload/c.txt"
touch -r "$work/date" "$payload/c.txt"
built_and_carries "a content of the same size with its date put back"

before=$(identity)
if build; then
  [[ $(identity) == "$before" ]] ||
    fail "a build with nothing changed rewrote the image or the installer:"$'\n'"$before"$'\n'"$(identity)"
  ! grep -q 'Linking' "$log" || fail "a build with nothing changed linked:"$'\n'"$(grep Linking "$log")"
else
  fail "a build with nothing changed failed:"$'\n'"$(tail -n 30 "$log")"
fi

# Names that unpacking a Windows archive on Linux can make are the packer's to refuse, each in a
# line of its own naming the file and the rule.
printf x >"$payload/back\\slash.txt"
printf x >"$payload/new"$'\n'"line.txt"
if build; then
  fail "a payload with a backslash and a newline in names built"
else
  for line in "$payload/back\\slash.txt: it has the character '\\'" \
    "$payload/new\\nline.txt: it has a control character"; do
    grep -qF "make_pack: $line" "$log" || fail "no refusal 'make_pack: $line':"$'\n'"$(cat "$log")"
  done
fi
rm "$payload/back\\slash.txt" "$payload/new"$'\n'"line.txt"
built_and_carries "the refused names taken out again"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the installer carried the payload folder through every change"
