#!/bin/sh
# Renders the PNG sizes of the icon from floquist.svg (needs rsvg-convert, Debian package
# librsvg2-bin). Run after changing the SVG; the PNGs are kept in the repository so that a
# build needs no SVG renderer.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" floquist.svg -o "icons/floquist-$size.png"
done
