#!/usr/bin/env bash
# Renders the skin's SVG sources into resources/Skin. Needs rsvg-convert (librsvg2-bin) and
# Debian's Python with PIL (python3-pil) for the animated waiting picture.
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
out="$src/../Skin"
mkdir -p "$out"
for name in minimize_normal maximize_normal maximize_max_normal close_normal; do
    rsvg-convert -w 32 -h 32 "$src/$name.svg" -o "$out/$name.png"
done

# The waiting picture: twelve frames of a turning arc, joined into a looping GIF.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for i in $(seq 0 11); do
    sed "s/@ANGLE@/$((i * 30))/" "$src/waitting-frame.svg" > "$tmp/frame.svg"
    rsvg-convert -w 35 -h 35 "$tmp/frame.svg" -o "$tmp/frame$(printf %02d "$i").png"
done
/usr/bin/python3 - "$tmp" "$out/waitting.gif" <<'PY'
import glob, sys
from PIL import Image

frames = []
for path in sorted(glob.glob(sys.argv[1] + "/frame*.png")):
    rgba = Image.open(path).convert("RGBA")
    # GIF transparency is all or nothing: the disc stays, the corners go (the widget's mask follows it).
    flat = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
    flat.alpha_composite(rgba)
    pal = flat.convert("RGB").quantize(colors=63, dither=Image.Dither.NONE)
    pal.putpalette(pal.getpalette()[:63 * 3] + [0, 255, 0])
    alpha = rgba.getchannel("A")
    pal.paste(63, mask=alpha.point(lambda a: 255 if a < 128 else 0))
    frames.append(pal)
frames[0].save(sys.argv[2], save_all=True, append_images=frames[1:], duration=80, loop=0,
               transparency=63, disposal=2, optimize=False)
PY
