#!/usr/bin/python3
"""Puts screenshots of two asset packs side by side: the sheets in docs/screenshots/
that show what a change of art did. Usage:
  before_after.py BEFORE_DIR AFTER_DIR OUT_DIR [SHEET...]
where both dirs hold the AssetScreenshotTest shots (DEMONSKY_SCREENSHOT_DIR) of the
transformation, the cast, the hero line-up and the bullets on the three battlefields. With
SHEET names (e.g. heroes heroes_lineup transformation) only those sheets are made: a change
to one kind of art leaves the other sheets showing the change they were made for."""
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
    wanted = set(sys.argv[4:])
    os.makedirs(out, exist_ok=True)
    j = lambda d, n: os.path.join(d, n + ".png")
    sheets = [("transformation", "transformation", (0, 0, 640, 960), "the transformation", 0.75),
              ("bosses", "cast_heroes_and_bosses", (0, 520, 640, 960), "the bosses", 1.0),
              ("heroes", "cast_heroes_and_bosses", (0, 0, 640, 540), "the heroes, flying and transformed", 1.0),
              ("heroes_lineup", "heroes_lineup", (0, 0, 640, 960),
               "heroes at x 40 (lines: screen edge)", 0.75)]
    for f, name in ((1, "lava"), (2, "night"), (3, "ice")):
        sheets.append(("bullets_%d" % f, "bullets_battlefield_%d" % f, (0, 0, 640, 960),
                       "bullets on the %s field" % name, 0.75))
    for sheet, shot, crop, title, scale in sheets:
        if wanted and sheet not in wanted:
            continue
        pair(j(before, shot), j(after, shot), crop, title, os.path.join(out, "before_after_%s.png" % sheet), scale)


if __name__ == "__main__":
    main()
