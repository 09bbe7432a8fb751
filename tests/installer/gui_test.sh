#!/usr/bin/env bash
# Drives the real installer under Wine on the session's display as a person would: looks at the
# two windows, drags them, presses Esc, the install button and the close button, and compares
# screenshots with the pictures that the program carries.
#   gui_test.sh QuenloInstaller.exe ASSET_DIR ARTIFACT_DIR label_picture.exe
# Needs DISPLAY (scripts/wine-session.sh sets it) and must run alone on that display.
set -euo pipefail
exe=$1 assets=$2 artifacts=$3 label_picture=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/wine-env.sh"
[[ -n ${DISPLAY:-} ]] || { echo "gui_test: no DISPLAY" >&2; exit 1; }
rm -rf "$artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
pid=

cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

source "$here/checks.sh"

# --- windows -------------------------------------------------------------------------------
main_id= strip_id=
find_windows() {  # fills main_id and strip_id from the visible windows of the process
  main_id= strip_id=
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [[ $WIDTH == 500 && $HEIGHT == 300 ]]; then main_id=$w; fi
    if [[ $WIDTH == 500 && $HEIGHT == 27 ]]; then strip_id=$w; fi
  done
}
position() {  # position WINDOW -> "X Y"
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y"
}
wait_for() {  # wait_for COMMAND...: up to 20 s
  local i
  for ((i = 0; i < 200; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
both_windows() { find_windows; [[ -n $main_id && -n $strip_id ]]; }
strip_gone() { find_windows; [[ -n $main_id && -z $strip_id ]]; }
at() { [[ $(position "$1") == "$2 $3" ]]; }
exited() {  # a child that has ended stays a zombie until it is waited for
  local state
  state=$(ps -o stat= -p "$pid" 2>/dev/null) || return 0
  [[ $state == Z* ]]
}
retry() {  # retry N COMMAND...
  local n=$1 i
  shift
  for ((i = 0; i < n; i++)); do
    "$@" && return 0
  done
  return 1
}

start() {
  xdotool mousemove 0 0
  bash "$quenlo_repo/scripts/wine-run.sh" "$exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  wait_for both_windows || { echo "gui_test: the two windows did not show up" >&2; exit 1; }
  sleep 0.5  # the first frames reach the screen
}
ends_with() {  # ends_with CODE: the installer ends with this exit code (its low byte)
  local code=0
  wait_for exited || return 1
  wait "$pid" || code=$?
  pid=
  [[ $code == "$1" ]]
}
drag() {  # drag X Y DX DY: a left-button drag from screen point X,Y
  xdotool mousemove "$1" "$2" mousedown 1 sleep 0.2 mousemove $(($1 + $3)) $(($2 + $4)) \
    sleep 0.1 mouseup 1
}

read -r screen_w screen_h < <(xdotool getdisplaygeometry)

# Expected pictures: the band below the banner with the install button in each state, and the
# strip with its close button; the GIF's frames as the banner shows them under the strip.
for state in normal hover pressed; do
  band_picture "$assets" "$state" "$work/band_$state.png"
done
convert "$assets/strip_background.png" "$assets/close_normal.png" -geometry +471+3 -composite \
  -alpha off "$work/strip_expected.png"
# The same strip with the version text as the skin kit draws a label's text.
bash "$quenlo_repo/scripts/wine-run.sh" "$label_picture" "Z:$work/strip_expected.png" \
  "Z:$work/strip_version.bmp" v1.0.2.27 </dev/null >/dev/null 2>&1
convert "$assets/banner.gif" -coalesce -crop 500x213+0+27 +repage -alpha off "$work/frame_%03d.png"

shows_band() {  # shows_band NAME STATE: a new screenshot NAME shows the button in STATE
  shot "$1"
  read -r mx my < <(position "$main_id")
  band_shown "$artifacts/$1.png" "$mx" "$my" "$work/band_$2.png"
}
focused() { [[ $(xdotool getwindowfocus) == "$1" ]]; }
banner_shows_a_frame() {  # the banner below the strip equals one of the GIF's frames
  read -r mx my < <(position "$main_id")
  crop "$1" 500 213 "$mx" $((my + 27)) "$work/banner.png"
  local frame
  for frame in "$work"/frame_*.png; do
    same "$work/banner.png" "$frame" && return 0
  done
  return 1
}
# The strip shows its skin, its close button and the text v1.0.2.27 in its label, pixel for
# pixel; the close button's alpha edges may be rounded differently from ImageMagick's.
strip_shows_version() {
  read -r sx sy < <(position "$strip_id")
  crop "$1" 500 27 "$sx" "$sy" "$work/strip.png"
  [[ $(differing "$work/strip.png" "$work/strip_version.bmp" 2%) == 0 ]]
}
# The expected strip has the text where the label is, and nothing of it elsewhere.
version_text_drawn() {
  convert "$work/strip_version.bmp" -crop 256x16+7+6 +repage "$work/label_version.png"
  convert "$work/strip_expected.png" -crop 256x16+7+6 +repage "$work/label_empty.png"
  [[ $(differing "$work/label_version.png" "$work/label_empty.png") -gt 40 &&
    $(differing "$work/strip_version.bmp" "$work/strip_expected.png") == \
    $(differing "$work/label_version.png" "$work/label_empty.png") ]]
}

# --- first run: start, the animation, Esc, the main window alone, a close from outside -------
start
left=$(((screen_w - 500) / 2)) top=$(((screen_h - 300) / 2))
check "main window centred at $left,$top" at "$main_id" "$left" "$top"
check "strip on the main window's top-left corner" at "$strip_id" "$left" "$top"
check "strip is the active window" wait_for focused "$strip_id"
check "background and install button below the banner" wait_for shows_band start normal
check "the kit draws the version text into the label's rectangle" version_text_drawn
shows_version() {
  shot start
  strip_shows_version "$artifacts/start.png"
}
check "the strip's label shows v1.0.2.27" wait_for shows_version
banner_frame() {  # a screenshot can catch the banner between two frames: take another
  shot banner
  banner_shows_a_frame "$artifacts/banner.png"
}
check "banner shows a frame of its animation" retry 5 banner_frame

# Two screenshots some frames apart differ in the banner and nowhere else.
banner_moves() {
  shot anim_a
  sleep 0.4
  shot anim_b
  read -r mx my < <(position "$main_id")
  local name
  for name in anim_a anim_b; do
    crop "$artifacts/$name.png" 500 213 "$mx" $((my + 27)) "$work/${name}_banner.png"
    convert "$artifacts/$name.png" -fill black -draw "rectangle $mx,$((my + 27)) $((mx + 499)),$((my + 239))" \
      "$work/${name}_rest.png"
  done
  ! same "$work/anim_a_banner.png" "$work/anim_b_banner.png" &&
    same "$work/anim_a_rest.png" "$work/anim_b_rest.png"
}
check "banner animates, nothing else changes" retry 5 banner_moves

xdotool key Escape
check "Esc in the strip closes the strip" wait_for strip_gone
check "the main window stays" [ -n "$main_id" ]
shot after_escape
read -r mx my < <(position "$main_id")
drag $((mx + 40)) $((my + 270)) 30 20
check "main window still drags by its background" wait_for at "$main_id" $((mx + 30)) $((my + 20))
drag $((mx + 30 + 250)) $((my + 20 + 100)) -30 -20
check "main window still drags by its banner" wait_for at "$main_id" "$mx" "$my"
xdotool key alt+F4
check "closing the main window ends the program with exit code 0" ends_with 0

# --- second run: drags, the install button, the close button --------------------------------
start
read -r mx my < <(position "$main_id")
drag $((mx + 20)) $((my + 280)) 40 30
check "drag by the background moves the main window" wait_for at "$main_id" $((mx + 40)) $((my + 30))
check "the strip follows, corner on corner" wait_for at "$strip_id" $((mx + 40)) $((my + 30))
shot dragged_background
read -r mx my < <(position "$main_id")
drag $((mx + 250)) $((my + 150)) -70 -50
check "drag by the banner moves the main window" wait_for at "$main_id" $((mx - 70)) $((my - 50))
check "the strip follows the banner drag" wait_for at "$strip_id" $((mx - 70)) $((my - 50))
shot dragged_banner
check "the dragged main window has the keyboard focus" wait_for focused "$main_id"
xdotool key Escape
sleep 0.5
check "Esc in the main window closes nothing" both_windows

read -r mx my < <(position "$main_id")
bx=$((mx + 250)) by=$((my + 270))
xdotool mousemove "$bx" "$by"
check "install button shows its hover picture" wait_for shows_band button_hover hover
xdotool mousedown 1
check "install button shows its pressed picture" wait_for shows_band button_pressed pressed
xdotool mousemove $((bx + 60)) $((by + 40))
sleep 0.3
xdotool mouseup 1
sleep 0.3
check "a press on the install button does not drag" at "$main_id" "$mx" "$my"
check "nor does the strip move" at "$strip_id" "$mx" "$my"
xdotool mousemove 0 0
check "install button back to normal" wait_for shows_band button_normal normal

read -r sx sy < <(position "$strip_id")
xdotool mousemove $((sx + 484)) $((sy + 13)) sleep 0.2 click 1
check "the strip's close button ends the program with exit code 0" ends_with 0

if ((failures)); then
  echo "gui_test: $failures check(s) failed; screenshots in $artifacts" >&2
  exit 1
fi
echo "gui_test: all checks passed; screenshots in $artifacts"
