#!/usr/bin/env bash
# Writes a payload whose paths are the longest the packer accepts: below the install folder
# "D:\Quenlo\" (10 units), a file's path is 249 UTF-16 units and a folder's 247, that is 239 and
# 237 relative to the payload folder. Top level, one level down, deep, and in Chinese, where a
# character is one unit however many bytes it takes.
#   long_paths_payload.sh FOLDER
set -euo pipefail
folder=$1
export LC_ALL=C.UTF-8

file_units=239 folder_units=237

repeat() {  # repeat TEXT COUNT
  local out= i
  for ((i = 0; i < $2; i++)); do out+=$1; done
  printf %s "$out"
}
units() { printf %s "$1" | iconv -f UTF-8 -t UTF-16LE | wc -c | awk '{ print $1 / 2 }'; }

# Relative paths with slashes; each file gets content of its own.
paths=()
# A file directly in the install folder.
paths+=("$(repeat a $((file_units - 4))).txt")
# A folder at its limit right below the install folder, and a one-letter file in it.
paths+=("$(repeat b $folder_units)/f")
# Many folders down to the folder limit, and a one-letter file at the bottom.
deep=$(repeat 'level/' 39)  # 234 units
paths+=("${deep}lev/g")
# Chinese folders and a Chinese file name. Linux holds at most 255 bytes in a name, 85 Chinese
# characters in UTF-8, so the length is spread over several folders.
chinese="中文目录/$(repeat 文 80)/$(repeat 字 80)/"  # 167 units
paths+=("$chinese$(repeat 名 $((file_units - 167 - 4))).txt")
# A short neighbour, so the long ones are not alone.
paths+=("short.txt")

rm -rf "$folder"
mkdir -p "$folder"
for path in "${paths[@]}"; do
  relative=${path//\//\\}
  if [[ $path != short.txt && $(units "$relative") != "$file_units" ]]; then
    echo "long_paths_payload: $relative is not $file_units units" >&2
    exit 1
  fi
  mkdir -p "$folder/$(dirname "$path")"
  printf 'the file at %s\n' "$relative" >"$folder/$path"
  head -c 4096 /dev/urandom >>"$folder/$path"
done
