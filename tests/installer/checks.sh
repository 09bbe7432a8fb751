# Sourced by the installer's shell tests: counted checks, screenshots into $artifacts, and the
# picture comparisons they are checked with.

failures=0
# checks_begin NAME: the test needs a display and starts with an empty $artifacts.
checks_begin() {
  checks_name=$1
  [[ -n ${DISPLAY:-} ]] || { echo "$checks_name: no DISPLAY" >&2; exit 1; }
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
}
# checks_end: the summary line; exits 1 when a check failed.
checks_end() {
  if ((failures)); then
    echo "$checks_name: $failures check(s) failed; screenshots in $artifacts" >&2
    exit 1
  fi
  echo "$checks_name: all checks passed; screenshots in $artifacts"
}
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

crop() {  # crop IN W H X Y OUT
  convert "$1" -crop "$2x$3+$4+$5" +repage -alpha off "$6"
}
# Number of pixels in which two pictures differ, by more than FUZZ when given.
differing() {  # differing A B [FUZZ]
  compare -metric AE ${3:+-fuzz "$3"} "$1" "$2" null: 2>&1 | awk '{ printf "%d\n", $1 }' || true
}
same() { [[ $(differing "$1" "$2") == 0 ]]; }

# The main window's band below the banner, with the install button in STATE (normal, hover,
# pressed, disabled), as the program's pictures make it. Needs installer_geometry.
band_picture() {  # band_picture ASSET_FOLDER STATE OUT
  local top=$((banner_top + banner_height))
  convert "$1/background.png" "$1/button_$2.png" \
    -geometry "+$install_button_left+$install_button_top" -composite \
    -crop "${main_width}x$((main_height - top))+0+$top" +repage -alpha off "$3"
}
# The screenshot SHOT shows the band of a main window at X,Y as the picture BAND.
band_shown() {  # band_shown SHOT X Y BAND
  local top=$((banner_top + banner_height))
  crop "$1" "$main_width" $((main_height - top)) "$2" $(($3 + top)) "${1%.png}_band.png"
  same "${1%.png}_band.png" "$4"
}
