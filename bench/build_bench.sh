#!/usr/bin/env bash
# A build with nothing changed must not grow with the payload: make_pack runs on every build, and
# only its look at the folder may grow. Two build folders of the Windows preset carry payload a
# (5 files) and b (50,000 files of 4 KiB in 50 folders); after a first build in each, no-change
# builds alternate between them. Prints a row like those of pack_bench: the median times, the
# median of the per-round ratios b/a with their quartiles, and the target; then the first builds
# (not in the ratio) and whether the no-change builds left the image and the installer as they
# were. Exits 1 when the ratio misses the target or a no-change build wrote either file.
#   bash bench/build_bench.sh [--measure]
# --measure instead times builds for the record, without a target: a payload at the image limit,
# 500 MB in one file (refused) and in two, and the sample; its payloads are deleted afterwards.
# The build folders (build/bench-build-*) are kept, so a rerun builds incrementally; the payloads
# in build/bench-build-scratch are made again only when missing. QUENLO_JOBS caps the jobs (4).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${QUENLO_JOBS:-4}
rounds=5
target=3.0
scratch=$PWD/build/bench-build-scratch
log=$scratch/details.txt
mkdir -p "$scratch"
: >"$log"

# make_payload NAME FOLDERS FILES BYTES: FOLDERS folders of FILES files of BYTES each, random.
make_payload() {
  local folder=$scratch/$1 i
  [[ -e $folder.made ]] && return
  rm -rf "$folder" && mkdir -p "$folder"
  for ((i = 0; i < $2; i++)); do
    printf -v sub '%s/d%03d' "$folder" "$i"
    mkdir "$sub"
    head -c $(($3 * $4)) /dev/urandom | split -b "$4" -d -a 4 --additional-suffix=.dat - "$sub/f"
  done
  touch "$folder.made"
}

configure() {  # configure DIR PAYLOAD ("" for the sample)
  if ! cmake --preset windows -B "$1" -DQUENLO_PAYLOAD_DIR="$2" >>"$log" 2>&1; then
    tail -n 20 "$log" >&2
    exit 1
  fi
}

# timed_build DIR: builds the installer; sets ms, status and output (the build's own lines).
timed_build() {
  local start end
  start=$(date +%s%N)
  status=0
  output=$(cmake --build "$1" -j "$jobs" --target quenlo_installer 2>&1) || status=$?
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
  printf '== %s: %d ms, exit %d\n%s\n' "$1" "$ms" "$status" "$output" >>"$log"
}

built() {  # built DIR: fails loudly unless the last build succeeded
  ((status == 0)) && return
  echo "$output" | tail -n 20 >&2
  echo "build in $1 failed (details: $log)" >&2
  exit 1
}

# The work tree is shared: a build that compiled or linked anything met a source edited meanwhile.
compiled() { grep -Eq '^\[ *[0-9]+%\] (Building|Linking)|Re-running CMake' <<<"$output"; }

up_to_date() { [[ $output == *"make_pack: payload.pack is up to date"* ]]; }

outputs() {  # outputs DIR: inode and modification time of the image and the installer
  stat -c '%n %i %.9Y' "$1/payload.pack" "$1/installer/QuenloInstaller.exe"
}

quantile() {  # quantile Q VALUES...: as pack_bench takes them, between neighbours
  local q=$1
  shift
  printf '%s\n' "$@" | sort -g | awk -v q="$q" '{ v[NR - 1] = $1 }
    END { at = q * (NR - 1); b = int(at); a = b + 1 < NR ? b + 1 : b
          printf "%.4f", v[b] + (at - b) * (v[a] - v[b]) }'
}

make_payload a 1 4 4096
make_payload b 50 1000 4096
[[ -e $scratch/a/Quenlo.exe ]] || head -c 4096 /dev/urandom >"$scratch/a/Quenlo.exe"

if [[ ${1:-} == --measure ]]; then
  dir=build/bench-build-measure
  row() { printf '%-30s %-22s %9s  %s\n' "$@"; }
  no_change() {  # no_change DIR LABEL: a timed no-change build and what it left
    local before tries=0
    while :; do
      before=$(outputs "$1")
      timed_build "$1" && built "$1"
      if ! compiled || ((++tries == 4)); then break; fi
    done
    local note="make_pack: repacked"
    up_to_date && note="make_pack: up to date"
    [[ $(outputs "$1") == "$before" ]] && note+=", nothing written" ||
      note+=", WROTE THE IMAGE OR INSTALLER"
    compiled && note+=" (compiled: a source changed meanwhile)"
    row "" "$2" "$ms" "$note"
  }
  # 129,600 files of 4 KiB: their image, 536,803,236 bytes, just fits within kMaxImageBytes.
  make_payload limit 144 900 4096
  make_payload one 1 1 500000000
  make_payload two 1 2 250000000
  declare -A label=([limit]="129,600 files of 4 KiB" [two]="2 files of 250 MB")
  row payload build ms ""
  [[ -e $dir/installer/QuenloInstaller.exe ]] && fresh="kept folder" || fresh="fresh folder"
  configure "$dir" "$scratch/a"
  timed_build "$dir" && built "$dir"
  row "a: 5 files of 4 KiB" "first, $fresh" "$ms" ""
  for payload in limit two; do
    configure "$dir" "$scratch/$payload"
    timed_build "$dir" && built "$dir"
    row "${label[$payload]}" "first with this payload" "$ms" \
      "image $(stat -c %s "$dir/payload.pack") bytes"
    no_change "$dir" "no change"
  done
  configure "$dir" "$scratch/one"
  timed_build "$dir"
  row "1 file of 500 MB" "first with this payload" "$ms" \
    "exit $status, $(grep -m1 '^make_pack: ' <<<"$output" | sed "s|$scratch/||")"
  sample=build/bench-build-sample
  rm -rf "$sample"
  configure "$sample" ""
  timed_build "$sample" && built "$sample"
  row "sample" "first, fresh folder" "$ms" ""
  no_change "$sample" "no change"
  no_change "$sample" "no change, again"
  # Back to a small payload, so that the big image and installer leave the disk too.
  configure "$dir" "$scratch/a"
  timed_build "$dir" && built "$dir"
  rm -rf "$scratch"/{limit,one,two}{,.made}
  echo "(details: $log)"
  exit 0
fi

declare -A first took
for p in a b; do
  dir=build/bench-build-$p
  [[ -e $dir/installer/QuenloInstaller.exe ]] && fresh="kept folder" || fresh="fresh folder"
  configure "$dir" "$scratch/$p"
  timed_build "$dir" && built "$dir"
  first[$p]="$p $ms ms ($fresh)"
done

# A round whose build compiled runs again, and what that build wrote is no finding.
times_a=() times_b=() ratios=() packed=0 rerun=0 written=()
while ((${#ratios[@]} < rounds)); do
  if ((rerun > 3 * rounds)); then
    echo "the sources kept changing: $rerun rounds met a compile (details: $log)" >&2
    exit 1
  fi
  clean=1
  for p in a b; do
    dir=build/bench-build-$p
    before=$(outputs "$dir")
    timed_build "$dir" && built "$dir"
    if compiled; then
      clean=0
      continue
    fi
    took[$p]=$ms
    up_to_date || packed=$((packed + 1))
    after=$(outputs "$dir")
    [[ $after == "$before" ]] || written+=("$(printf 'before:\n%s\nafter:\n%s' "$before" "$after")")
  done
  if ((!clean)); then
    rerun=$((rerun + 1))
    continue
  fi
  times_a+=("${took[a]}") times_b+=("${took[b]}")
  ratios+=("$(awk -v b="${took[b]}" -v a="${took[a]}" 'BEGIN { print b / a }')")
done

ratio=$(quantile 0.5 "${ratios[@]}")
ok=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print r <= t ? "ok" : "MISSED" }')
printf '%-8s %-14s %10s  %-8s %10s  %6s  %-11s %-12s %s\n' payload operation ms reference ms \
  ratio q1-q3 target "ratio of"
printf '%-8s %-14s %10.2f  %-8s %10.2f  %6.2f  %4.2f-%-4.2f   <= %.1f %-6s %s\n' \
  b "no-change build" "$(quantile 0.5 "${times_b[@]}")" a "$(quantile 0.5 "${times_a[@]}")" \
  "$ratio" "$(quantile 0.25 "${ratios[@]}")" "$(quantile 0.75 "${ratios[@]}")" "$target" "$ok" \
  median
echo "first builds, not in the ratio: ${first[a]}, ${first[b]}"
echo "rounds run again because a source changed meanwhile: $rerun"
if ((packed)); then
  echo "MAKE_PACK PACKED AGAIN in $packed no-change builds that compiled nothing" >&2
fi
if ((${#written[@]})); then
  echo "NO-CHANGE BUILDS WROTE payload.pack OR QuenloInstaller.exe (${#written[@]}):" >&2
  printf '%s\n' "${written[@]}" >&2
else
  echo "no-change builds left payload.pack and QuenloInstaller.exe as they were (inode, mtime)"
fi
echo "(details: $log)"
[[ $ok == ok && ${#written[@]} -eq 0 ]]
