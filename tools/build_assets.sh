#!/bin/sh
# Regenerates every generated file under res/ from assets-src/ (the seed
# record files are the data tool's). Run twice, it writes the same bytes.
set -eu
cd "$(dirname "$0")/.."
PY=/usr/bin/python3   # Debian's interpreter: the one that sees Pillow, numpy, fontTools
$PY tools/build_pictures.py
$PY tools/build_armatures.py
$PY tools/build_layouts.py
$PY tools/build_bmfonts.py
$PY tools/build_sounds.py
$PY tools/build_font.py
echo "res/: $(du -sh res | cut -f1)"
