#!/usr/bin/env bash
# scripts/run.sh: its options, the payload it has the build configure, and its report after the
# install. The real script runs in a scratch copy of the tree whose set-up, Wine and cmake only
# record what they were asked; for the report, Wine and the display stand in for an installer
# that shows a box, one that copies the payload and one that never ends. Then the real configure
# shows that the payload choice is taken or refused, and that an empty choice goes back to the
# sample product.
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
  "$scratch/elsewhere" "$fake/wine/drive_c/users/tester/Desktop" "$fake/drive_d"
cp "$source_folder/scripts/run.sh" "$tree/scripts/"
cp "$source_folder/tests/installer/drive.sh" "$tree/tests/installer/"
echo "echo setup >>'$log'" >"$tree/scripts/setup.sh"
# Wine records what it is asked. With FAKE_SESSION set the session runs its command, and the
# installer it runs is as FAKE_SESSION says: "box" shows the fatal error's box until the box is
# answered, "copy" writes the payload below D:\Quenlo, "hang" never ends.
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
      echo $$ >"$fake/installer.pid"
      case $FAKE_SESSION in
        copy) cp -r "$QUENLO_RUN_PAYLOAD" "$fake/drive_d/Quenlo"; exit 0 ;;
        hang) exec sleep 60 >/dev/null 2>&1 ;;
      esac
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
ends() { [[ $1 == *"$2" ]]; }

# Options that end before anything is built.
while IFS='|' read -r args code text environment; do
  eval "$environment run_sh $args"
  expect "$environment run.sh $args exits $code" test "$status" -eq "$code"
  expect "$environment run.sh $args says '$text'" has "$said" "$text"
  expect "$environment run.sh $args builds nothing" test -z "$ran"
done <<'CASES'
--help|0|usage: bash scripts/run.sh [--payload FOLDER] [--help]
-h|0|--payload FOLDER
--bogus|2|unknown option: --bogus
--payload|2|--payload needs a folder
--payload=|2|--payload needs a folder
--payload ../missing|2|--payload ../missing: no such folder
--payload ../payload extra|2|unknown option: extra
|2|QUENLO_RUN_PATIENCE=5m: not a number of seconds|QUENLO_RUN_PATIENCE=5m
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

# fake_run MODE ARGS...: run.sh with the installer FAKE_SESSION=MODE, from a clean drive D:.
fake_run() {
  rm -rf "$fake/drive_d/Quenlo" "$fake/box" "$fake/installer.pid"
  FAKE_SESSION=$1 run_sh "${@:2}"
}

# The installer ends in the fatal error's box, having written nothing: the box is reported and
# answered, and the report follows with the exit code, well before run.sh would give up on the
# installer, and says plainly that nothing was installed.
fake_run box
expect "run.sh reports the box's caption and text" has "$said" \
  'the installer showed a message box, answered with OK: "错误": 运行时出错! (5) 分配 1 字节内存失败! (screenshot'
expect "run.sh reports the exit code of the answered installer" \
  has "$said" "installer exit code: 255"
expect "run.sh says the installer wrote nothing" \
  has "$said" "  - nothing was installed: the installer wrote nothing below D:\\Quenlo"
expect "run.sh compares nothing that is not there" eval '! has "$said" "No such file"'
expect "run.sh reports the failed install" has "$said" "result: the install failed"
expect "run.sh exits 1 after a failed install" test "$status" -eq 1

# The installer writes the payload: the files match it, and only the missing shortcut fails.
fake_run copy --payload ../payload
expect "run.sh finds the installed files equal to the payload" \
  has "$said" "they match the payload ($scratch/payload) byte for byte"
expect "run.sh reports only the missing shortcut" ends "$said" \
  $'result: the install failed:\n  - no desktop shortcut was made'

# The installer never ends: run.sh stops it and says how long it really waited, its patience and
# the 5 s it then allows.
started=$EPOCHSECONDS
QUENLO_RUN_PATIENCE=1 fake_run hang
took=$((EPOCHSECONDS - started))
expect "run.sh gives up on an installer that does not end" test "$status" -eq 1
if [[ $said =~ "the installer did not end within "([0-9]+)" s of the click" ]]; then
  waited=${BASH_REMATCH[1]}
  expect "run.sh says it waited $waited s: at least 1 + 5 s, at most the $took s it ran" \
    test "$waited" -ge 6 -a "$waited" -le "$took"
else
  fail "run.sh does not say how long it waited for the installer"$'\n'"said: $said"
fi
expect "run.sh stops the installer it gave up on" eval '! kill -0 "$(<"$fake/installer.pid")" 2>/dev/null'

# The build's side of the choice, with the real project.
configure() {  # configure PAYLOAD: sets status and said
  said=$("$real_cmake" -S "$source_folder" -B "$scratch/configured" -DQUENLO_TESTS=OFF \
    "-DQUENLO_PAYLOAD_DIR=$1" 2>&1)
  status=$?
  said=$(tr -s ' \n' '  ' <<<"$said")  # CMake wraps its messages
  ran=
}
# The folder's files are looked at only when the build packs them: configure takes a folder
# without files (make_pack refuses it then), and a path that would be a pattern to a glob.
mkdir -p "$scratch/empty/sub" "$scratch/Product [v2]/pl"
echo three >"$scratch/Product [v2]/pl/c.txt"
while IFS='|' read -r folder taken text; do
  configure "$folder"
  if [[ $taken == yes ]]; then
    expect "configure takes the payload '$folder'" test "$status" -eq 0
  else
    expect "configure refuses the payload '$folder'" test "$status" -ne 0
  fi
  expect "configure with the payload '$folder' says '$text'" has "$said" "$text"
done <<CASES
$scratch/payload|yes|Payload: $scratch/payload (QUENLO_PAYLOAD_DIR
|yes|Payload: the sample product
$scratch/missing|no|$scratch/missing does not exist
$scratch/empty|yes|Payload: $scratch/empty (QUENLO_PAYLOAD_DIR
$scratch/Product [v2]/pl|yes|Payload: $scratch/Product [v2]/pl (QUENLO_PAYLOAD_DIR
CASES

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all run.sh checks passed"
