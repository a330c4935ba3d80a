#!/usr/bin/env bash
# Renders the skin: every SVG here becomes a PNG under ../Skin at its own size, and the refresh arrow also becomes
# the turning animation refresh_p.gif. Needs rsvg-convert (librsvg2-bin) and Debian's python3-pil.
# Usage: resources/Skin-src/render.sh
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$src/.." && pwd)/Skin
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The palette: one accent, a dark grey for icons on light ground, a light grey for the dark navigation column.
ACCENT='#1f6fd1'
ICON='#5b6573'
NAV_NORMAL='#8f98a3'
NAV_SELECTED='#ffffff'

# render <svg> <png> <colour for currentColor>
render() {
    printf 'svg { color: %s; }\n' "$3" > "$tmp/colour.css"
    rsvg-convert --stylesheet "$tmp/colour.css" -o "$2" "$1"
}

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

# Busy refresh: the arrow in the accent colour, a twelfth of a turn per frame.
frames=()
for i in $(seq 0 11); do
    sed "s/rotate(0 16 16)/rotate($((i * 30)) 16 16)/" "$src/refresh_normal.svg" > "$tmp/refresh_$i.svg"
    render "$tmp/refresh_$i.svg" "$tmp/refresh_$i.png" "$ACCENT"
    frames+=("$tmp/refresh_$i.png")
done
/usr/bin/python3 - "$out/refresh_p.gif" "${frames[@]}" <<'PY'
import sys
from PIL import Image

# GIF has one-bit transparency: blend the soft edges onto the light title bar, then cut out the rest.
target, paths = sys.argv[1], sys.argv[2:]
frames = []
for path in paths:
    rgba = Image.open(path).convert("RGBA")
    ground = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
    flat = Image.alpha_composite(ground, rgba).convert("RGB")
    frame = flat.quantize(colors=63)
    mask = rgba.getchannel("A").point(lambda a: 255 if a < 40 else 0)
    frame.paste(63, mask=mask)
    frames.append(frame)
frames[0].save(target, save_all=True, append_images=frames[1:], duration=70, loop=0, transparency=63,
               disposal=2, optimize=False)
PY
echo "skin rendered to $out"
