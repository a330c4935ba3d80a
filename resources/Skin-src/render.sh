#!/usr/bin/env bash
# Renders the skin's SVG sources into resources/Skin: every picture as a PNG at its own size, and the two
# animations (waiting, busy refresh) as looping GIFs. Needs rsvg-convert (librsvg2-bin) and Debian's Python
# with PIL (python3-pil). Usage: resources/Skin-src/render.sh
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
out="$src/../Skin"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The palette: one accent, a dark grey for icons on light ground, a light grey for the dark navigation column.
ACCENT='#1f6fd1'
ICON='#5b6573'
NAV_NORMAL='#8f98a3'
NAV_SELECTED='#ffffff'
# Disabled buttons and boxes: a pale grey, so they read as out of use.
DISABLED='#c3c8cf'

# render <svg> <png> <colour for currentColor>
render() {
    printf 'svg { color: %s; }\n' "$3" > "$tmp/colour.css"
    rsvg-convert --stylesheet "$tmp/colour.css" -o "$2" "$1"
}

# to_gif <gif> <frame delay ms> <png>...: GIF transparency is all or nothing, so the soft edges are blended
# onto white and the clear corners cut out.
to_gif() {
    /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image

target, delay, paths = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
frames = []
for path in paths:
    rgba = Image.open(path).convert("RGBA")
    flat = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
    flat.alpha_composite(rgba)
    pal = flat.convert("RGB").quantize(colors=63, dither=Image.Dither.NONE)
    pal.putpalette(pal.getpalette()[:63 * 3] + [0, 255, 0])
    pal.paste(63, mask=rgba.getchannel("A").point(lambda a: 255 if a < 128 else 0))
    frames.append(pal)
frames[0].save(target, save_all=True, append_images=frames[1:], duration=delay, loop=0,
               transparency=63, disposal=2, optimize=False)
PY
}

# Frame buttons of CBaseDlg.
for name in minimize_normal maximize_normal maximize_max_normal close_normal; do
    rsvg-convert -w 32 -h 32 "$src/$name.svg" -o "$out/$name.png"
done

# Widget kit and the first pages.
for name in mdip upgrade devcfg syscfg; do
    render "$src/icoleft_$name.svg" "$out/icoleft_${name}_n.png" "$NAV_NORMAL"
    render "$src/icoleft_$name.svg" "$out/icoleft_${name}_d.png" "$NAV_SELECTED"
done
for name in more_normal refresh_normal btn_filter_nor eye_open eye_close; do
    render "$src/$name.svg" "$out/$name.png" "$ICON"
done
for name in checkbox_check_n checkbox_uncheck_n checkbox_open_n checkbox_close_n nullvalue ok error \
            max_normal min_normal logo logo_en; do
    render "$src/$name.svg" "$out/$name.png" "$ACCENT"
done
# Disabled check boxes: the ticked one in grey, the empty one on a grey ground.
render "$src/checkbox_check_n.svg" "$out/checkbox_check_d.png" "$DISABLED"
sed 's/fill="#ffffff" stroke="#aab3bf"/fill="#eef0f3" stroke="#cfd5dc"/' "$src/checkbox_uncheck_n.svg" \
    > "$tmp/checkbox_uncheck_d.svg"
rsvg-convert "$tmp/checkbox_uncheck_d.svg" -o "$out/checkbox_uncheck_d.png"

# Upgrade page row buttons: normal, hover, pressed and disabled.
PRESSED='#16509a'
for pair in folder:folder_c:folder_h:folder_n:folder_d upgrade:upgrade_cc:upgrade_hh:upgrade_nn:upgrade_dd; do
    IFS=: read -r name normal hover pressed disabled <<< "$pair"
    render "$src/$name.svg" "$out/$normal.png" "$ICON"
    render "$src/$name.svg" "$out/$hover.png" "$ACCENT"
    render "$src/$name.svg" "$out/$pressed.png" "$PRESSED"
    render "$src/$name.svg" "$out/$disabled.png" "$DISABLED"
done

# The waiting picture: twelve frames of a turning arc.
frames=()
for i in $(seq 0 11); do
    sed "s/@ANGLE@/$((i * 30))/" "$src/waitting-frame.svg" > "$tmp/wait$i.svg"
    rsvg-convert -w 35 -h 35 "$tmp/wait$i.svg" -o "$tmp/wait$(printf %02d "$i").png"
    frames+=("$tmp/wait$(printf %02d "$i").png")
done
to_gif "$out/waitting.gif" 80 "${frames[@]}"

# Busy refresh: the refresh arrow in the accent colour, a twelfth of a turn per frame.
frames=()
for i in $(seq 0 11); do
    sed "s/rotate(0 16 16)/rotate($((i * 30)) 16 16)/" "$src/refresh_normal.svg" > "$tmp/refresh$i.svg"
    render "$tmp/refresh$i.svg" "$tmp/refresh$(printf %02d "$i").png" "$ACCENT"
    frames+=("$tmp/refresh$(printf %02d "$i").png")
done
to_gif "$out/refresh_p.gif" 70 "${frames[@]}"
# Configuration frame: the shown device's mark, the failed-open picture, the login dialog's field icons and the
# loading animation (the waiting arc, larger).
render "$src/radio_check_n.svg" "$out/radio_check_n.png" "$ACCENT"
render "$src/loadfaile.svg" "$out/loadfaile.png" "$ACCENT"
for name in username password; do
    printf 'svg { color: %s; }\n' "$ICON" > "$tmp/colour.css"
    rsvg-convert --stylesheet "$tmp/colour.css" -w 14 -h 14 -o "$out/$name.png" "$src/$name.svg"
done
frames=()
for i in $(seq 0 11); do
    sed "s/@ANGLE@/$((i * 30))/" "$src/waitting-frame.svg" > "$tmp/load$i.svg"
    rsvg-convert -w 64 -h 64 "$tmp/load$i.svg" -o "$tmp/load$(printf %02d "$i").png"
    frames+=("$tmp/load$(printf %02d "$i").png")
done
to_gif "$out/loading.gif" 80 "${frames[@]}"
echo "skin rendered to $out"

# Record plan: pointers, lock boxes and the four-state strip of the day setting buttons (normal, hover,
# pressed, disabled; 20 x 20 each).
mkdir -p "$out/cursor"
render "$src/cursor/draw.svg" "$out/cursor/draw.png" "$ICON"
render "$src/cursor/erase.svg" "$tmp/erase.png" "$ICON"
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], sizes=[(24, 24)])' \
    "$tmp/erase.png" "$out/cursor/erase.ico"
render "$src/lock.svg" "$out/lock_n.png" "$ICON"
render "$src/lock.svg" "$out/lock_h.png" "$ACCENT"
render "$src/unlock.svg" "$out/unlock_n.png" "$ICON"
render "$src/unlock.svg" "$out/unlock_h.png" "$ACCENT"
render "$src/setting.svg" "$tmp/setting0.png" "$ICON"
render "$src/setting.svg" "$tmp/setting1.png" "$ACCENT"
render "$src/setting.svg" "$tmp/setting2.png" '#154f99'
render "$src/setting.svg" "$tmp/setting3.png" '#c3c8cf'
/usr/bin/python3 - "$out/setting.png" "$tmp"/setting[0-3].png <<'PY'
import sys
from PIL import Image
strip = Image.new("RGBA", (80, 20), (0, 0, 0, 0))
for i, path in enumerate(sys.argv[2:]):
    strip.paste(Image.open(path).convert("RGBA"), (20 * i, 0))
strip.save(sys.argv[1])
PY

# PTZ pad: the ring (120 x 122) and one up arrow (44 x 36) in its four states.
mkdir -p "$out/ptz"
rsvg-convert -w 120 -h 122 "$src/ptz/PTZ_bg.svg" -o "$out/ptz/PTZ_bg.png"
for pair in normal:'#5b6573' hover:"$ACCENT" pressed:'#16509a' disable:'#c3c8cf'; do
    IFS=: read -r name colour <<< "$pair"
    printf 'svg { color: %s; }\n' "$colour" > "$tmp/colour.css"
    rsvg-convert --stylesheet "$tmp/colour.css" -w 44 -h 36 -o "$out/ptz/PTZ_$name.png" "$src/ptz/PTZ_arrow.svg"
done
