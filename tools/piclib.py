"""Shared helpers for the picture generators: SVG text -> PNG through
rsvg-convert, then a Pillow re-save so the files carry no timestamps or
tool metadata and come out byte-identical on every run."""
import colorsys
import io
import os
import subprocess

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "res")
SRC = os.path.join(ROOT, "assets-src")
FONT_CJK = "WenQuanYi Micro Hei"
FONT_LATIN = "DejaVu Sans"


def svg_doc(w, h, body, vw=None, vh=None, defs=""):
    vw = w if vw is None else vw
    vh = h if vh is None else vh
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
            '<defs>%s</defs>%s</svg>' % (w, h, vw, vh, defs, body))


def render(svg, w, h):
    """Renders SVG text to a Pillow RGBA image of exactly w x h pixels."""
    out = subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png"],
                         input=svg.encode("utf-8"), stdout=subprocess.PIPE, check=True).stdout
    img = Image.open(io.BytesIO(out)).convert("RGBA")
    if img.size != (w, h):
        img = img.resize((w, h), Image.LANCZOS)
    return img


def save(img, rel):
    path = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = img.convert("RGBA")
    clean = Image.frombytes("RGBA", img.size, img.tobytes())
    clean.save(path, format="PNG", optimize=True)
    return path


def render_to(svg, w, h, rel):
    img = render(svg, w, h)
    save(img, rel)
    return img


def hex2rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def rgb2hex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v * 255)))) for v in (r, g, b))


def shade(c, f):
    """f < 0 darkens towards black, f > 0 lightens towards white."""
    r, g, b = hex2rgb(c)
    if f < 0:
        return rgb2hex(r * (1 + f), g * (1 + f), b * (1 + f))
    return rgb2hex(r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f)


def hue_shift(c, dh, ds=0.0, dv=0.0):
    r, g, b = hex2rgb(c)
    h, s, v = colorsys.rgb_to_hsv(r, g, b)
    h = (h + dh) % 1.0
    s = max(0, min(1, s + ds))
    v = max(0, min(1, v + dv))
    return rgb2hex(*colorsys.hsv_to_rgb(h, s, v))


def text(x, y, s, size, fill="#fff", stroke="#000", sw=0, anchor="middle", weight="bold",
         family=FONT_CJK, extra=""):
    st = ""
    if sw:
        st = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"' % (stroke, sw)
    return ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" fill="%s" '
            'text-anchor="%s"%s %s>%s</text>' % (x, y, family, size, weight, fill, anchor, st, extra, s))


def lin_grad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
        o, c, (' stop-opacity="%s"' % a) if a is not None else "") for o, c, a in
        [(t + (None,))[:3] for t in stops])
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (gid, x1, y1, x2, y2, s)


def rad_grad(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
        o, c, (' stop-opacity="%s"' % a) if a is not None else "") for o, c, a in
        [(t + (None,))[:3] for t in stops])
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s">%s</radialGradient>' % (
        gid, cx, cy, r, fx, fy, s)


BLUR = lambda gid, sd: ('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                        '<feGaussianBlur stdDeviation="%s"/></filter>' % (gid, sd))
SHADOW = ('<filter id="drop" x="-20%" y="-20%" width="140%" height="150%">'
          '<feGaussianBlur in="SourceAlpha" stdDeviation="3"/><feOffset dx="0" dy="4"/>'
          '<feComponentTransfer><feFuncA type="linear" slope="0.45"/></feComponentTransfer>'
          '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
