#!/bin/sh
# Regenerates every generated file under res/ from assets-src/ (the seed
# record files are the data tool's). Run twice, it writes the same bytes.
set -eu
cd "$(dirname "$0")/.."
PY=/usr/bin/python3   # Debian's interpreter: the one that sees Pillow, numpy, fontTools

# Everything the generators need is checked before the first file is written: a
# missing font would otherwise leave pictures with empty boxes where text belongs.
missing=""
need() { # need <Debian package> <test command...>
    pkg=$1
    shift
    "$@" >/dev/null 2>&1 || case " $missing " in *" $pkg "*) ;; *) missing="$missing $pkg" ;; esac
}
need python3 test -x "$PY"
need python3-pil "$PY" -c "import PIL.Image"
need python3-numpy "$PY" -c "import numpy"
need fonttools "$PY" -c "import fontTools.subset"
need librsvg2-bin command -v rsvg-convert
need sox command -v sox
need lame command -v lame
need fontconfig command -v fc-list
need fonts-wqy-microhei test -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
need fonts-wqy-microhei test -f /usr/share/doc/fonts-wqy-microhei/copyright
need fonts-dejavu-core test -f /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
need fonts-dejavu-core test -f /usr/share/doc/fonts-dejavu-core/copyright
need base-files test -f /usr/share/common-licenses/Apache-2.0
if [ -z "$missing" ]; then
    # the pictures name their fonts by family: fontconfig must find exactly these
    need fonts-wqy-microhei sh -c 'fc-list : family | grep -q "WenQuanYi Micro Hei"'
    need fonts-dejavu-core sh -c 'fc-list : family | grep -q "DejaVu Sans"'
fi
if [ -n "$missing" ]; then
    echo "build_assets.sh: nothing was written; install the missing Debian packages first:" >&2
    echo "    apt-get install$missing" >&2
    exit 1
fi

$PY tools/build_pictures.py
$PY tools/build_armatures.py
$PY tools/build_layouts.py
$PY tools/build_bmfonts.py
$PY tools/build_sounds.py
$PY tools/build_font.py
echo "res/: $(du -sh res | cut -f1)"
