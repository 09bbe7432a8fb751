#!/usr/bin/env bash
# scripts/run.sh up to the point where Wine takes over: its options, and the payload it has the
# build configure. The real script runs in a scratch copy of the tree whose set-up, Wine session
# and cmake only record what they were asked. Then the real configure shows that the payload
# choice is taken or refused, and that an empty choice goes back to the sample product.
#   run_test.sh SOURCE_FOLDER CMAKE
set -uo pipefail
source_folder=$1 real_cmake=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

tree=$scratch/tree
log=$scratch/log
mkdir -p "$tree/scripts" "$scratch/bin" "$scratch/payload/sub" "$scratch/elsewhere"
cp "$source_folder/scripts/run.sh" "$tree/scripts/"
echo "echo setup >>'$log'" >"$tree/scripts/setup.sh"
echo "echo \"\$1 payload=\$QUENLO_RUN_PAYLOAD\" >>'$log'" >"$tree/scripts/wine.sh"
cat >"$scratch/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "cmake \$*" >>'$log'
if [[ \$1 == --build ]]; then mkdir -p "\$2/installer"; printf MZ >"\$2/installer/QuenloInstaller.exe"; fi
STUB
chmod +x "$scratch/bin/cmake"
echo one >"$scratch/payload/a.txt"
echo two >"$scratch/payload/sub/说明.txt"

# run_sh ARGS...: runs the copy from another folder; sets status, said (stdout and stderr) and ran.
run_sh() {
  : >"$log"
  said=$(cd "$scratch/elsewhere" && env -u DISPLAY -u QUENLO_BUILD_DIR PATH="$scratch/bin:$PATH" \
    bash "$tree/scripts/run.sh" "$@" 2>&1)
  status=$?
  ran=$(cat "$log")
}
expect() {  # expect WHAT COMMAND...
  local what=$1
  shift
  "$@" || fail "$what (status $status)"$'\n'"said: $said"$'\n'"ran: $ran"
}
has() { [[ $1 == *"$2"* ]]; }

# Options that end before anything is built.
while IFS='|' read -r args code text; do
  eval "run_sh $args"
  expect "run.sh $args exits $code" test "$status" -eq "$code"
  expect "run.sh $args says '$text'" has "$said" "$text"
  expect "run.sh $args builds nothing" test -z "$ran"
done <<'CASES'
--help|0|usage: bash scripts/run.sh [--payload FOLDER] [--help]
-h|0|--payload FOLDER
--bogus|2|unknown option: --bogus
--payload|2|--payload needs a folder
--payload ../missing|2|--payload ../missing: no such folder
--payload ../payload extra|2|unknown option: extra
CASES

# The payload given, as a relative or an absolute path, is the one configured, made absolute...
for args in "--payload ../payload" "--payload=$scratch/payload"; do
  run_sh $args
  expect "run.sh $args succeeds" test "$status" -eq 0
  expect "run.sh $args configures the payload" \
    has "$ran" "cmake --preset windows -B $tree/build/windows -DQUENLO_PAYLOAD_DIR=$scratch/payload"$'\n'
  expect "run.sh $args checks the installed files against it" \
    has "$ran" "session payload=$scratch/payload"
  expect "run.sh $args names the installer and its size" \
    has "$said" "installer: $tree/build/windows/installer/QuenloInstaller.exe (2 bytes"
done
# ...and without one the sample comes back: nothing of the earlier run lingers.
run_sh
expect "run.sh succeeds" test "$status" -eq 0
expect "run.sh configures the sample" has "$ran" "-DQUENLO_PAYLOAD_DIR="$'\n'
expect "run.sh checks the installed files against the sample" \
  has "$ran" "session payload=$tree/build/windows/sample/payload"

# The build's side of the choice, with the real project.
configure() {  # configure PAYLOAD: sets status and said
  said=$("$real_cmake" -S "$source_folder" -B "$scratch/configured" -DQUENLO_TESTS=OFF \
    "-DQUENLO_PAYLOAD_DIR=$1" 2>&1)
  status=$?
  said=$(tr -s ' \n' '  ' <<<"$said")  # CMake wraps its messages
  ran=
}
configure "$scratch/payload"
expect "a payload folder is taken" has "$said" "Payload: $scratch/payload (QUENLO_PAYLOAD_DIR"
configure ""
expect "an empty choice goes back to the sample" has "$said" "Payload: the sample product"
configure "$scratch/missing"
expect "a missing payload folder is refused at configure time" test "$status" -ne 0
expect "the refusal names the missing folder" has "$said" "$scratch/missing does not exist"
rm "$scratch/payload/a.txt" "$scratch/payload/sub/说明.txt"
configure "$scratch/payload"
expect "a payload folder without files is refused at configure time" test "$status" -ne 0
expect "the refusal says it holds no files" has "$said" "holds no files"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all run.sh checks passed"
