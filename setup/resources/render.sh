#!/usr/bin/env bash
# Renders the installer's SVG sources into setup/resources/img at their own sizes. Needs rsvg-convert
# (librsvg2-bin). Usage: setup/resources/render.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/img"
for svg in "$here"/src/*.svg; do
    rsvg-convert "$svg" -o "$here/img/$(basename "${svg%.svg}").png"
done
echo "installer pictures rendered to $here/img"
