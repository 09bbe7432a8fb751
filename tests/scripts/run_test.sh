#!/usr/bin/env bash
# scripts/run.sh: its options, the payload it has the build configure, and its report when the
# installer ends in a message box. The real script runs in a scratch copy of the tree whose
# set-up, Wine and cmake only record what they were asked; for the report, Wine and the display
# stand in for an installer that shows a box. Then the real configure shows that the payload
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
fake=$scratch/fake
mkdir -p "$tree/scripts" "$tree/tests/installer" "$scratch/bin" "$scratch/payload/sub" \
  "$scratch/elsewhere" "$fake/wine/drive_c/users/tester/Desktop"
cp "$source_folder/scripts/run.sh" "$tree/scripts/"
cp "$source_folder/tests/installer/drive.sh" "$tree/tests/installer/"
echo "echo setup >>'$log'" >"$tree/scripts/setup.sh"
# Wine records what it is asked. With FAKE_SESSION set the session runs its command, and the
# installer it runs shows the fatal error's box until the box is answered.
{
  echo "log='$log' fake='$fake' quenlo_repo='$tree'"
  cat <<'STUB'
export QUENLO_WINE_ROOT=$fake WINEPREFIX=$fake/wine
wine_run() {
  case ${1##*/} in
    layout_geometry.exe)
      printf '%s\n' main_width=500 main_height=300 strip_width=500 strip_height=27 \
        install_button_left=150 install_button_top=255 install_button_width=200 \
        install_button_height=30 close_button_left=471 close_button_top=3 close_button_width=26 \
        close_button_height=20 ;;
    answer_message_box.exe)  # TIMEOUT [ok]
      [[ -f $fake/box ]] || return 1
      cat "$fake/box"
      if [[ ${3:-} == ok ]]; then rm "$fake/box"; touch "$fake/answered"; fi ;;
    *) return 1 ;;
  esac
}
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  echo "$1 payload=$QUENLO_RUN_PAYLOAD" >>"$log"
  case $1 in
    session) [[ -z ${FAKE_SESSION:-} ]] || DISPLAY=:fake "${@:2}" ;;
    run)
      rm -f "$fake/answered"
      printf '错误\n运行时出错!\n\n(5) 分配 1 字节内存失败!\n' >"$fake/box"
      for ((i = 0; i < 200; i++)); do
        [[ -f $fake/answered ]] && exit 255
        sleep 0.05
      done
      exit 3 ;;
  esac
fi
STUB
} >"$tree/scripts/wine.sh"
# The display: the installer's main window and its strip, and nothing else.
cat >"$scratch/bin/xdotool" <<'STUB'
#!/usr/bin/env bash
case "$1 $2 $3" in
  "search --onlyvisible --pid") printf '1\n2\n' ;;
  "search --onlyvisible "*) exit 1 ;;
  "getwindowgeometry --shell 1") printf 'X=262\nY=234\nWIDTH=500\nHEIGHT=300\n' ;;
  "getwindowgeometry --shell 2") printf 'X=262\nY=234\nWIDTH=500\nHEIGHT=27\n' ;;
esac
STUB
printf '#!/usr/bin/env bash\ntouch "${@: -1}"\n' >"$scratch/bin/import"
chmod +x "$scratch/bin/xdotool" "$scratch/bin/import"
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
--payload=|2|--payload needs a folder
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

# The installer ends in the fatal error's box: the box is reported and answered, and the report
# follows with the exit code, well before run.sh would give up on the installer.
export FAKE_SESSION=1
run_sh
unset FAKE_SESSION
expect "run.sh reports the box's caption and text" has "$said" \
  'the installer showed a message box, answered with OK: "错误": 运行时出错! (5) 分配 1 字节内存失败! (screenshot'
expect "run.sh reports the exit code of the answered installer" \
  has "$said" "installer exit code: 255"
expect "run.sh reports the failed install" has "$said" "result: the install failed"
expect "run.sh exits 1 after a failed install" test "$status" -eq 1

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
