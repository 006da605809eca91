#!/bin/sh
# Renders the committed PNG sizes and the one-image 32x32 .ico from quorvane.svg.
# Run it after changing the SVG; the build uses the committed files and needs neither tool.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" quorvane.svg --output "quorvane-$size.png"
    # Drop the time stamps and text chunks so that a re-render of unchanged art is byte-identical.
    convert "quorvane-$size.png" -strip -define png:exclude-chunks=date,time "PNG32:quorvane-$size.png"
done
convert quorvane-32.png -strip quorvane.ico
# The window icon's sizes also as raw RGBA bytes, which the program turns into pixmaps without an
# image reader (Qt's reader loads every image-format plugin before it reads a PNG).
for size in 16 24 32 48 64; do
    convert "quorvane-$size.png" -depth 8 "rgba:quorvane-$size.rgba"
done
