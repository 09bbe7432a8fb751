# Sourced by the installer's shell tests: counted checks and screenshots into $artifacts.

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
shot() { import -window root "$artifacts/$1.png"; }
