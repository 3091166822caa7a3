#!/bin/sh
# Renders the PNG icons from the SVG drawings. Run it after changing a drawing
# and commit the results, so that building the program needs no SVG renderer.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -e
cd "$(dirname "$0")"
render() {
    rsvg-convert --width "$2" --height "$2" --format png \
        --output "org.brivon.sequencer-$2.png" "$1"
}
for size in 16 22 32 48 64 128 256; do
    render org.brivon.sequencer.svg "$size"
done
render org.brivon.sequencer-24.svg 24
