#!/usr/bin/python3
"""Writes the game's bitmap number fonts (AngelCode BMFont text format, one
page each) from DejaVu Sans Bold with a gradient face and a dark outline."""
import os
import shutil
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "res")
FACE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

FONTS = [
    # path, size, top colour, bottom colour, outline colour, outline width, characters
    ("data/font/jifentongji", 52, (255, 246, 160), (255, 122, 31), (42, 16, 48), 5, "0123456789X/*+-"),
    ("data/ui/jinbi_shuzi", 34, (255, 246, 176), (255, 176, 30), (90, 40, 10), 4, "0123456789X/*+-"),
    ("data/ui/wupin_shuzi", 36, (255, 255, 255), (125, 220, 255), (20, 40, 110), 4, "0123456789X/*+-"),
]
# "*" is how the store writes "times"; draw it as a proper multiplication sign
DRAWN_AS = {"*": "\u00d7"}


def glyph(font, ch, top, bottom, outline, ow):
    shown = DRAWN_AS.get(ch, ch)
    l, t, r, b = font.getbbox(shown, stroke_width=ow)
    w, h = r - l, b - t
    mask = Image.new("L", (w, h))
    ImageDraw.Draw(mask).text((-l, -t), shown, font=font, fill=255)
    ring = Image.new("L", (w, h))
    ImageDraw.Draw(ring).text((-l, -t), shown, font=font, fill=255, stroke_width=ow, stroke_fill=255)
    img = Image.new("RGBA", (w, h), outline + (0,))
    img.putalpha(ring)
    grad = Image.new("RGBA", (w, h))
    gd = ImageDraw.Draw(grad)
    for y in range(h):
        k = y / max(1, h - 1)
        gd.line([(0, y), (w, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * k) for i in range(3)) + (255,))
    img.paste(grad, (0, 0), mask)
    return img, l, t


def build(rel, size, top, bottom, outline, ow, chars):
    font = ImageFont.truetype(FACE, size)
    ascent, descent = font.getmetrics()
    line_h = ascent + descent + ow * 2
    glyphs = []
    for ch in chars:
        img, l, t = glyph(font, ch, top, bottom, outline, ow)
        adv = font.getlength(DRAWN_AS.get(ch, ch)) + ow
        glyphs.append((ch, img, l, t, adv))
    page_w = 256
    x = y = 2
    row_h = 0
    placed = []
    for ch, img, l, t, adv in glyphs:
        if x + img.width + 2 > page_w:
            x, y = 2, y + row_h + 2
            row_h = 0
        placed.append((ch, img, x, y, l, t, adv))
        x += img.width + 2
        row_h = max(row_h, img.height)
    page_h = 1
    while page_h < y + row_h + 2:
        page_h *= 2
    page = Image.new("RGBA", (page_w, page_h))
    for ch, img, px, py, l, t, adv in placed:
        page.alpha_composite(img, (px, py))
    name = os.path.basename(rel)
    out = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    Image.frombytes("RGBA", page.size, page.tobytes()).save(out + ".png", optimize=True)
    lines = ['info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=2,2 outline=%d' % (name, size, ow),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (line_h, ascent + ow, page_w, page_h),
             'page id=0 file="%s.png"' % name,
             "chars count=%d" % (len(placed) + 1),
             "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15"
             % int(round(size * 0.35))]
    for ch, img, px, py, l, t, adv in placed:
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (ord(ch), px, py, img.width, img.height, l + ow, t + ow, int(round(adv))))
    with open(out + ".fnt", "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    for font in FONTS:
        build(*font)
    shutil.copyfile("/usr/share/doc/fonts-dejavu-core/copyright",
                    os.path.join(RES, "data", "font", "dejavu_COPYRIGHT.txt"))
    print("bitmap fonts: %d" % len(FONTS), file=sys.stderr)


if __name__ == "__main__":
    main()
