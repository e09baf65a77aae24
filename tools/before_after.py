#!/usr/bin/python3
"""Puts screenshots of two asset packs side by side: the sheets in docs/screenshots/
that show what a change of art did. Usage:
  before_after.py BEFORE_DIR AFTER_DIR OUT_DIR
where both dirs hold the AssetScreenshotTest shots (DEMONSKY_SCREENSHOT_DIR) of the
transformation, the cast and the bullets on the three battlefields."""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FACE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def pair(before, after, crop, title, out, scale=1.0):
    a = Image.open(before).convert("RGB").crop(crop)
    b = Image.open(after).convert("RGB").crop(crop)
    if scale != 1.0:
        a = a.resize((int(a.width * scale), int(a.height * scale)), Image.LANCZOS)
        b = b.resize((int(b.width * scale), int(b.height * scale)), Image.LANCZOS)
    top = 44
    sheet = Image.new("RGB", (a.width + b.width + 12, a.height + top), (24, 12, 36))
    sheet.paste(a, (0, top))
    sheet.paste(b, (a.width + 12, top))
    d = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FACE, 20)
    d.text((10, 10), "before: " + title, fill=(255, 226, 122), font=font)
    d.text((a.width + 22, 10), "after", fill=(255, 226, 122), font=font)
    sheet.save(out, optimize=True)


def main():
    before, after, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    j = lambda d, n: os.path.join(d, n + ".png")
    pair(j(before, "transformation"), j(after, "transformation"), (0, 0, 640, 960), "the transformation",
         os.path.join(out, "before_after_transformation.png"), 0.75)
    pair(j(before, "cast_heroes_and_bosses"), j(after, "cast_heroes_and_bosses"), (0, 520, 640, 960),
         "the bosses", os.path.join(out, "before_after_bosses.png"))
    pair(j(before, "cast_heroes_and_bosses"), j(after, "cast_heroes_and_bosses"), (0, 0, 640, 540),
         "the heroes, flying and transformed", os.path.join(out, "before_after_heroes.png"))
    for f, name in ((1, "lava"), (2, "night"), (3, "ice")):
        pair(j(before, "bullets_battlefield_%d" % f), j(after, "bullets_battlefield_%d" % f), (0, 0, 640, 960),
             "bullets on the %s field" % name, os.path.join(out, "before_after_bullets_%d.png" % f), 0.75)


if __name__ == "__main__":
    main()
