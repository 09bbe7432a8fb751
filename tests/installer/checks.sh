# Sourced by the installer's shell tests: counted checks, screenshots into $artifacts, and the
# picture comparisons they are checked with.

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

crop() {  # crop IN W H X Y OUT
  convert "$1" -crop "$2x$3+$4+$5" +repage -alpha off "$6"
}
# Number of pixels in which two pictures differ, by more than FUZZ when given.
differing() {  # differing A B [FUZZ]
  compare -metric AE ${3:+-fuzz "$3"} "$1" "$2" null: 2>&1 | awk '{ printf "%d\n", $1 }' || true
}
same() { [[ $(differing "$1" "$2") == 0 ]]; }

# The main window's band below the banner (500 x 60 from 0,240) with the install button in
# STATE (normal, hover, pressed, disabled), as the program's pictures make it.
band_picture() {  # band_picture ASSET_DIR STATE OUT
  convert "$1/background.png" "$1/button_$2.png" -geometry +150+255 -composite \
    -crop 500x60+0+240 +repage -alpha off "$3"
}
# The screenshot SHOT shows the band of a main window at X,Y as the picture BAND.
band_shown() {  # band_shown SHOT X Y BAND
  crop "$1" 500 60 "$2" $(($3 + 240)) "${1%.png}_band.png"
  same "${1%.png}_band.png" "$4"
}
