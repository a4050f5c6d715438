#!/usr/bin/env bash
# Renders the PNG sizes of the icon from dotshift.svg (needs rsvg-convert, Debian librsvg2-bin).
# The PNGs are committed, so a build never needs this tool.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" dotshift.svg -o "${size}x${size}/dotshift.png"
done
