#!/usr/bin/env bash
# Redraws every picture in this folder. The generated files are committed; run this only to
# change them:  bash installer/assets/draw_assets.sh
#
# Needs ImageMagick 6 (/usr/bin/convert) and the Noto Sans CJK SC fonts (Debian package
# fonts-noto-cjk, installed here when missing). With the same tool and font versions the output
# is byte for byte the same: no random input, and no time stamps in the PNG files.
#
# banner.gif: GIF89a, 500 x 240, 111 frames, loops forever. Every frame is a full, opaque
# 500 x 240 image at 0,0 written with disposal method 1 (do not dispose), so a decoder that
# simply draws each frame over the previous one shows it right. All frames share one palette.
# Frames 0-108 last 3/100 s each, frame 109 20/100 s, frame 110 117/100 s (the rest).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
IM=/usr/bin/convert
[[ -x $IM ]] || { echo "draw_assets: $IM (ImageMagick) is missing" >&2; exit 1; }

FONT_BOLD=Noto-Sans-CJK-SC-Bold
FONT=Noto-Sans-CJK-SC
if ! "$IM" -list font | grep -q "Font: $FONT_BOLD\$"; then
  apt-get update >/dev/null && apt-get install -y fonts-noto-cjk >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Palette, shared by every picture so the strip, banner and window read as one surface.
DEEP='#163B5C'   # banner bottom
MID='#1E5A82'    # banner top
STRIP_TOP='#1A4468'
STRIP_BOTTOM='#173D5F'
LABEL='#CFE2F2'  # light text on the dark blue: the tagline, and the strip's version label
TINT='rgba(210,235,252,0.06)' # the drifting circles
BAND='#F4F7FB'   # the plain band below the banner; the install button sits on it
LINE='#DCE4EE'   # hairline between banner and band
ACCENT_TOP='#3A8FCB'
ACCENT_BOTTOM='#2674B2'

# PNG without time stamps or other ancillary chunks, so the bytes depend on the pixels alone.
png_opts=(-strip -define png:exclude-chunk=all -depth 8)
save_rgb() { # save_rgb <in> <out>
  "$IM" "$1" -background "$BAND" -alpha remove -alpha off "${png_opts[@]}" \
    -type TrueColor -define png:color-type=2 "PNG24:$2"
}
save_rgba() { # save_rgba <in> <out>
  "$IM" "$1" "${png_opts[@]}" -define png:color-type=6 "PNG32:$2"
}

# --- banner base: vertical gradient in 30 bands of 8 rows (flat, repeated rows keep the GIF
# small; neighbouring bands differ by one or two levels, which the eye does not see) ---------
"$IM" -size 1x30 gradient:"$MID-$DEEP" -filter point -resize '500x240!' -depth 8 \
  "PNG24:$work/base.png"

# --- foreground: mark, product name, tagline (visible part of the banner is rows 27-239) ----
name_w=$("$IM" -font "$FONT_BOLD" -pointsize 66 label:Quenlo -format %w info:)
mark=60
gap=18
gx=$(((500 - mark - gap - name_w) / 2))
tx=$((gx + mark + gap))
my=86 # top of the mark
# The mark: a white tile with a "Q" made of a ring and a tail.
mark_draw=(-fill white -draw "roundrectangle $gx,$my $((gx + mark - 1)),$((my + mark - 1)) 14,14"
  -fill none -stroke "$MID" -strokewidth 7
  -draw "circle $((gx + 29)),$((my + 29)) $((gx + 29)),$((my + 13))"
  -draw "stroke-linecap round line $((gx + 36)),$((my + 37)) $((gx + 45)),$((my + 46))"
  -stroke none)
"$IM" -size 500x240 xc:none \
  "${mark_draw[@]}" \
  -font "$FONT_BOLD" -pointsize 66 -fill white -annotate +$tx+$((my + 53)) Quenlo \
  -font "$FONT" -pointsize 15 -fill "$LABEL" -gravity north \
  -annotate +0+170 '简单  ·  轻快  ·  可靠' \
  "$work/fg.png"

# --- light sweep: one soft diagonal beam on a wide strip, cropped per frame ------------------
"$IM" -size 1500x240 xc:none -fill 'rgba(255,255,255,0.16)' \
  -draw "polygon 735,0 795,0 725,240 665,240" -blur 0x18 "$work/beam.png"

# --- frames -------------------------------------------------------------------------------
# Faint circles drift on closed paths (hard edges and one tint keep the colour count low). The
# phase runs over all 111 frames, so frame 0 follows the last hold frame without a jump. The
# beam crosses during frames 0-49.
frames=111
awk -v n=$frames -v tint="$TINT" 'BEGIN {
  pi = 3.14159265358979
  # cx cy r ax ay phase
  split("60 60 105 16 10 0.0|455 50 85 -14 12 1.6|440 235 110 14 -8 3.2|" \
        "95 250 70 -10 8 4.4", c, "|")
  for (f = 0; f < n; f++) {
    t = 2 * pi * f / n
    draw = ""
    for (i = 1; i <= 4; i++) {
      split(c[i], v, " ")
      x = v[1] + v[4] * sin(t + v[6]); y = v[2] + v[5] * cos(t + v[6])
      draw = draw sprintf("-fill \"%s\" -draw \"circle %.1f,%.1f %.1f,%.1f\" ", tint, x, y, x + v[3], y)
    }
    beam = (f < 50) ? int(750 - (-150 + f * 800 / 49)) : -1
    printf "%d %d %s\n", f, beam, draw
  }
}' >"$work/frames.txt"

while read -r f beam draw; do
  beam_layer=(-size 500x240 xc:none)
  ((beam >= 0)) && beam_layer=("$work/beam.png" -crop "500x240+$beam+0" +repage)
  circles=()
  eval "circles=($draw)"
  "$IM" "$work/base.png" +antialias "${circles[@]}" -antialias \
    \( "${beam_layer[@]}" \) -compose Over -composite \
    "$work/fg.png" -compose Over -composite -alpha off \
    "$work/$(printf 'f%03d' "$f").png"
done <"$work/frames.txt"

# One palette for every frame, no dithering: the exact colours of the plain gradient and of the
# gradient under one circle's tint (so large areas stay smooth), plus the colours that a few
# frames spread over the loop need most where they differ from the plain gradient.
"$IM" "$work/base.png" \( "$work/base.png" -fill "$TINT" -draw "rectangle 0,0 499,239" \) \
  +append -unique-colors "$work/pal_fixed.png"
fixed_colours=$("$IM" "$work/pal_fixed.png" -format %w info:)
for f in f000 f020 f040 f060 f080 f100; do
  "$IM" "$work/$f.png" "$work/base.png" -compose ChangeMask -composite \
    -background "$MID" -alpha remove -alpha off "$work/d_$f.png"
done
"$IM" "$work"/d_f*.png +append +dither -colors $((256 - fixed_colours)) -unique-colors \
  "$work/pal_frames.png"
"$IM" "$work/pal_fixed.png" "$work/pal_frames.png" +append -unique-colors "$work/palette.png"
motion=()
for ((f = 0; f < 109; f++)); do motion+=("$work/$(printf 'f%03d' "$f").png"); done
"$IM" -dispose None -delay 3 "${motion[@]}" -delay 20 "$work/f109.png" \
  -delay 117 "$work/f110.png" +dither -remap "$work/palette.png" -loop 0 \
  "GIF:$here/banner.gif"

# --- window background: banner colours on top, the plain band below -----------------------
"$IM" "$work/base.png" -background "$BAND" -extent 500x300 \
  -fill "$LINE" -draw "line 0,240 499,240" "$work/background.png"
save_rgb "$work/background.png" "$here/background.png"

# --- install button: 200 x 30, drawn on the band colour, no transparency -------------------
button() { # button <out> <top> <bottom> <border> <text colour> <text dy> <extra draw...>
  local out=$1 top=$2 bottom=$3 border=$4 text=$5 dy=$6
  shift 6
  "$IM" -size 200x30 xc:"$BAND" \
    \( -size 200x30 gradient:"$top-$bottom" \
       \( -size 200x30 xc:black -fill white -draw "roundrectangle 0,0 199,29 5,5" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -fill none -stroke "$border" -strokewidth 1 -draw "roundrectangle 0.5,0.5 198.5,28.5 5,5" \
    "$@" -stroke none \
    -font "$FONT_BOLD" -pointsize 15 -gravity center -fill "$text" -annotate "+0+$dy" '立即安装' \
    "$work/b.png"
  save_rgb "$work/b.png" "$out"
}
button "$here/button_normal.png" "$ACCENT_TOP" "$ACCENT_BOTTOM" '#1F629A' white 0 \
  -stroke 'rgba(255,255,255,0.28)' -draw "line 5,1.5 194,1.5"
button "$here/button_hover.png" '#4EA2DB' '#3585C3' '#2670AA' white 0 \
  -stroke 'rgba(255,255,255,0.35)' -draw "line 5,1.5 194,1.5"
button "$here/button_pressed.png" '#1F5F93' '#2A72AC' '#184F7D' '#E4EEF7' 1 \
  -stroke 'rgba(0,0,0,0.18)' -draw "line 5,1.5 194,1.5"
button "$here/button_disabled.png" '#DDE2E8' '#D3D9E0' '#C4CBD3' '#9AA4AF' 0

# --- caption strip skin: the banner's darkest blue, a faint light line at the bottom --------
"$IM" -size 500x27 -define gradient:angle=90 gradient:"$STRIP_TOP-$STRIP_BOTTOM" \
  -fill 'rgba(255,255,255,0.06)' -draw "line 0,26 499,26" "$work/strip.png"
save_rgb "$work/strip.png" "$here/strip_background.png"

# --- close button states (alpha): an "x" glyph, red plate while hovered or pressed ---------
close() { # close <out> <w> <h> <plate> <glyph>
  local out=$1 w=$2 h=$3 plate=$4 glyph=$5
  local cx=$((w / 2)) cy=$((h / 2)) s=4
  "$IM" -size "${w}x${h}" xc:none \
    -fill "$plate" -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) 3,3" \
    -stroke "$glyph" -strokewidth 1.6 -fill none \
    -draw "line $((cx - s)),$((cy - s)) $((cx + s)),$((cy + s))" \
    -draw "line $((cx + s)),$((cy - s)) $((cx - s)),$((cy + s))" \
    "$work/c.png"
  save_rgba "$work/c.png" "$out"
}
close "$here/close_normal.png" 26 20 'rgba(255,255,255,0)' '#DCE8F2'
close "$here/close_hover.png" 26 20 '#D9534F' white
close "$here/close_pressed.png" 26 20 '#B03F3B' '#F2D8D7'
close "$here/close_wide.png" 45 25 '#D9534F' white

# --- program icon: rounded blue tile with the mark, 16/32/48 ------------------------------
"$IM" -size 192x192 xc:none \
  \( -size 192x192 -define gradient:angle=135 gradient:"$ACCENT_TOP-$DEEP" \
     \( -size 192x192 xc:black -fill white -draw "roundrectangle 6,6 185,185 40,40" \) \
     -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
  -fill none -stroke white -strokewidth 22 -draw "circle 92,92 92,42" \
  -stroke none -fill white -draw "polygon 104,112 124,100 158,146 138,158" \
  "$work/icon192.png"
for s in 16 32 48; do
  "$IM" "$work/icon192.png" -filter Lanczos -resize "${s}x${s}" -unsharp 0x0.6 \
    "${png_opts[@]}" "PNG32:$work/icon$s.png"
done
"$IM" "$work/icon16.png" "$work/icon32.png" "$work/icon48.png" "$here/quenlo.ico"

echo "draw_assets: pictures written to $here"
