#!/usr/bin/env bash
# Drives the real installer under Wine on the session's display as a person would: looks at the
# two windows, drags them, presses Esc, the install button and the close button, and compares
# screenshots with the pictures that the program carries.
#   gui_test.sh QuenloInstaller.exe ASSET_FOLDER ARTIFACT_FOLDER label_picture.exe \
#     layout_geometry.exe
# Needs DISPLAY (scripts/wine.sh session sets it) and must run alone on that display.
set -euo pipefail
exe=$1 assets=$2 artifacts=$3 label_picture=$4 layout_geometry=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/wine.sh"
source "$here/drive.sh"
source "$here/checks.sh"
checks_begin gui_test
work=$(mktemp -d)

cleanup() {
  installer_kill
  rm -rf "$work"
}
trap cleanup EXIT

installer_geometry "$layout_geometry"
retry() {  # retry N COMMAND...
  local n=$1 i
  shift
  for ((i = 0; i < n; i++)); do
    "$@" && return 0
  done
  return 1
}
start() { installer_start "$exe" || exit 1; }

read -r screen_w screen_h < <(xdotool getdisplaygeometry)
# The part of the banner below the strip, from the main window's top; a point on it to drag by,
# and one on the background below it, left of the install button.
shown_top=$strip_height shown_height=$((banner_top + banner_height - strip_height))
banner_point_x=$((banner_left + banner_width / 2)) banner_point_y=$((shown_top + shown_height / 2))
background_x=$((install_button_left / 2))
background_y=$(((banner_top + banner_height + main_height) / 2))

# Expected pictures: the band below the banner with the install button in each state, and the
# strip with its close button; the GIF's frames as the banner shows them under the strip.
for state in normal hover pressed; do
  band_picture "$assets" "$state" "$work/band_$state.png"
done
convert "$assets/strip_background.png" "$assets/close_normal.png" \
  -geometry "+$close_button_left+$close_button_top" -composite -alpha off "$work/strip_expected.png"
# The same strip with the version text as the skin kit draws a label's text.
wine_run "$label_picture" "Z:$work/strip_expected.png" "Z:$work/strip_version.bmp" v1.0.2.27 \
  "$version_label_left" "$version_label_top" "$version_label_width" "$version_label_height" \
  </dev/null >/dev/null 2>&1
convert "$assets/banner.gif" -coalesce \
  -crop "${banner_width}x$shown_height+0+$((shown_top - banner_top))" +repage -alpha off \
  "$work/frame_%03d.png"
label_area="${version_label_width}x$version_label_height+$version_label_left+$version_label_top"

shows_band() {  # shows_band NAME STATE: a new screenshot NAME shows the button in STATE
  shot "$1"
  read -r mx my < <(window_position "$main_id")
  band_shown "$artifacts/$1.png" "$mx" "$my" "$work/band_$2.png"
}
banner_shows_a_frame() {  # the banner below the strip equals one of the GIF's frames
  read -r mx my < <(window_position "$main_id")
  crop "$1" "$banner_width" "$shown_height" $((mx + banner_left)) $((my + shown_top)) \
    "$work/banner.png"
  local frame
  for frame in "$work"/frame_*.png; do
    same "$work/banner.png" "$frame" && return 0
  done
  return 1
}
# The strip shows its skin, its close button and the text v1.0.2.27 in its label, pixel for
# pixel; the close button's alpha edges may be rounded differently from ImageMagick's.
strip_shows_version() {
  read -r sx sy < <(window_position "$strip_id")
  crop "$1" "$strip_width" "$strip_height" "$sx" "$sy" "$work/strip.png"
  [[ $(differing "$work/strip.png" "$work/strip_version.bmp" 2%) == 0 ]]
}
# The expected strip has the text where the label is, and nothing of it elsewhere.
version_text_drawn() {
  convert "$work/strip_version.bmp" -crop "$label_area" +repage "$work/label_version.png"
  convert "$work/strip_expected.png" -crop "$label_area" +repage "$work/label_empty.png"
  [[ $(differing "$work/label_version.png" "$work/label_empty.png") -gt 40 &&
    $(differing "$work/strip_version.bmp" "$work/strip_expected.png") == \
    $(differing "$work/label_version.png" "$work/label_empty.png") ]]
}

# --- first run: start, the animation, Esc, the main window alone, a close from outside -------
start
left=$(((screen_w - main_width) / 2)) top=$(((screen_h - main_height) / 2))
check "main window centred at $left,$top" window_at "$main_id" "$left" "$top"
check "strip on the main window's top-left corner" window_at "$strip_id" "$left" "$top"
check "strip is the active window" within 20 window_focused "$strip_id"
check "background and install button below the banner" within 20 shows_band start normal
check "the kit draws the version text into the label's rectangle" version_text_drawn
shows_version() {
  shot start
  strip_shows_version "$artifacts/start.png"
}
check "the strip's label shows v1.0.2.27" within 20 shows_version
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
  read -r mx my < <(window_position "$main_id")
  local name x=$((mx + banner_left)) y=$((my + shown_top))
  for name in anim_a anim_b; do
    crop "$artifacts/$name.png" "$banner_width" "$shown_height" "$x" "$y" "$work/${name}_banner.png"
    convert "$artifacts/$name.png" -fill black \
      -draw "rectangle $x,$y $((x + banner_width - 1)),$((y + shown_height - 1))" \
      "$work/${name}_rest.png"
  done
  ! same "$work/anim_a_banner.png" "$work/anim_b_banner.png" &&
    same "$work/anim_a_rest.png" "$work/anim_b_rest.png"
}
check "banner animates, nothing else changes" retry 5 banner_moves

xdotool key Escape
check "Esc in the strip closes the strip" within 20 installer_strip_gone
check "the main window stays" [ -n "$main_id" ]
shot after_escape
read -r mx my < <(window_position "$main_id")
drag $((mx + background_x)) $((my + background_y)) 30 20
check "main window still drags by its background" \
  within 20 window_at "$main_id" $((mx + 30)) $((my + 20))
drag $((mx + 30 + banner_point_x)) $((my + 20 + banner_point_y)) -30 -20
check "main window still drags by its banner" within 20 window_at "$main_id" "$mx" "$my"
xdotool key alt+F4
check "closing the main window ends the program with exit code 0" installer_ends_with 0 20

# --- second run: drags, the install button, the close button --------------------------------
start
read -r mx my < <(window_position "$main_id")
drag $((mx + background_x)) $((my + background_y)) 40 30
check "drag by the background moves the main window" \
  within 20 window_at "$main_id" $((mx + 40)) $((my + 30))
check "the strip follows, corner on corner" \
  within 20 window_at "$strip_id" $((mx + 40)) $((my + 30))
shot dragged_background
read -r mx my < <(window_position "$main_id")
drag $((mx + banner_point_x)) $((my + banner_point_y)) -70 -50
check "drag by the banner moves the main window" \
  within 20 window_at "$main_id" $((mx - 70)) $((my - 50))
check "the strip follows the banner drag" within 20 window_at "$strip_id" $((mx - 70)) $((my - 50))
shot dragged_banner
check "the dragged main window has the keyboard focus" within 20 window_focused "$main_id"
xdotool key Escape
sleep 0.5
check "Esc in the main window closes nothing" installer_shown

read -r mx my < <(window_position "$main_id")
read -r bx by < <(install_button_centre)
xdotool mousemove "$bx" "$by"
check "install button shows its hover picture" within 20 shows_band button_hover hover
xdotool mousedown 1
check "install button shows its pressed picture" within 20 shows_band button_pressed pressed
xdotool mousemove "$bx" $((my + main_height + 10))  # off the button, below the window
sleep 0.3
xdotool mouseup 1
sleep 0.3
check "a press on the install button does not drag" window_at "$main_id" "$mx" "$my"
check "nor does the strip move" window_at "$strip_id" "$mx" "$my"
xdotool mousemove 0 0
check "install button back to normal" within 20 shows_band button_normal normal

close_click
check "the strip's close button ends the program with exit code 0" installer_ends_with 0 20

checks_end
