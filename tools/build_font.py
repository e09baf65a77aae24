#!/usr/bin/python3
"""Builds the system font: a subset of WenQuanYi Micro Hei holding every
character the game can show, so the shipped font stays a few kilobytes."""
import os
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
OUT_DIR = os.path.join(ROOT, "res", "data", "font")
# The texts of the game: its asset sources (layouts, records, art sheets, the list of
# extra characters) and the literals of its code.
TEXT_SOURCES = [os.path.join(ROOT, d) for d in ("assets-src", "Classes", "app")]
TEXT_EXT = (".md", ".txt", ".svg", ".json", ".py", ".csv", ".xml", ".plist", ".cpp", ".h")


def is_cjk(ch):
    o = ord(ch)
    return (0x3000 <= o <= 0x303F or 0x3400 <= o <= 0x4DBF or 0x4E00 <= o <= 0x9FFF
            or 0xF900 <= o <= 0xFAFF or 0xFF00 <= o <= 0xFFEF)


def scan(path, chars):
    if os.path.isdir(path):
        for dirpath, dirnames, filenames in os.walk(path):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(TEXT_EXT):
                    scan(os.path.join(dirpath, name), chars)
        return
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8", errors="ignore") as f:
        for ch in f.read():
            if is_cjk(ch):
                chars.add(ch)


def main():
    chars = set(chr(c) for c in range(0x20, 0x7F))
    # Punctuation the texts may use even if no scanned file has it yet.
    chars.update("·—–‘’“”…、。，．！？：；（）《》〈〉【】「」『』～￥％＋－＝×÷")
    for p in TEXT_SOURCES:
        scan(p, chars)
    os.makedirs(OUT_DIR, exist_ok=True)
    font = TTFont(SOURCE, fontNumber=0, lazy=False, recalcTimestamp=False)
    opts = subset.Options()
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.notdef_outline = True
    opts.recalc_timestamp = False
    opts.drop_tables += ["DSIG"]
    opts.hinting = False
    sub = subset.Subsetter(options=opts)
    sub.populate(unicodes=sorted(ord(c) for c in chars))
    sub.subset(font)
    out = os.path.join(OUT_DIR, "ui_font.ttf")
    font.save(out)
    shutil.copyfile("/usr/share/doc/fonts-wqy-microhei/copyright",
                    os.path.join(OUT_DIR, "ui_font_COPYRIGHT.txt"))
    shutil.copyfile("/usr/share/common-licenses/Apache-2.0",
                    os.path.join(OUT_DIR, "ui_font_LICENSE-Apache-2.0.txt"))
    print("ui_font.ttf: %d characters, %d bytes" % (len(chars), os.path.getsize(out)), file=sys.stderr)


if __name__ == "__main__":
    main()
