#!/usr/bin/python3
"""Film strips of the game in motion: runs the headless game once, saves frames F..F+N-1
and tiles them, frame numbers under each, into one picture. Optionally a second binary
(the game before a change) gives a second row block, so before and after sit together.

    tools/film_strip.py OUT.png FIRST COUNT [--cols C] [--scale S] [--seed N] [--start battle:1]
                        [--bin BUILD_BIN] [--before OLD_BIN]

Also prints the mean luminance of every frame and the largest step between two frames
(sRGB relative luminance, 0..1), which is how the lightning's flash is measured."""
import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def frames(binary, first, count, seed, start, extra):
    out = tempfile.mkdtemp(prefix="strip")
    cmd = [binary, "--headless", "--seed", str(seed), "--bot", "--frames", str(first + count),
           "--data-dir", tempfile.mkdtemp(prefix="data")]
    if start:
        cmd += ["--start", start]
    for f in range(first, first + count):
        cmd += ["--screenshot", "%d:%s/%06d.png" % (f, out, f)]
    subprocess.run(cmd + extra, cwd=ROOT, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return [Image.open("%s/%06d.png" % (out, f)).convert("RGB") for f in range(first, first + count)]


def luminance(img):
    """Mean relative luminance: sRGB decoded to linear light, Rec. 709 weights."""
    small = img.resize((160, 240), Image.BOX)
    lut = [((c / 255) / 12.92 if c <= 10 else (((c / 255) + 0.055) / 1.055) ** 2.4) for c in range(256)]
    total = 0.0
    px = small.getdata()
    for r, g, b in px:
        total += 0.2126 * lut[r] + 0.7152 * lut[g] + 0.0722 * lut[b]
    return total / len(px)


def tile(rows_of_frames, labels, first, cols, scale):
    w, h = int(640 * scale), int(960 * scale)
    per = len(rows_of_frames[0])
    rows = (per + cols - 1) // cols
    lab = 16
    sheet = Image.new("RGB", (cols * w, len(rows_of_frames) * (rows * (h + lab) + 22)), (24, 24, 28))
    d = ImageDraw.Draw(sheet)
    y0 = 0
    for block, name in zip(rows_of_frames, labels):
        d.text((6, y0 + 4), name, fill=(255, 255, 255))
        y0 += 22
        for i, im in enumerate(block):
            x, y = (i % cols) * w, y0 + (i // cols) * (h + lab)
            sheet.paste(im.resize((w, h), Image.LANCZOS), (x, y))
            d.text((x + 4, y + h + 2), "frame %d" % (first + i), fill=(220, 220, 220))
        y0 += rows * (h + lab)
    return sheet


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("first", type=int)
    ap.add_argument("count", type=int)
    ap.add_argument("--cols", type=int, default=8)
    ap.add_argument("--scale", type=float, default=0.25)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--start", default="battle:1")
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "test", "app", "demon-sky"))
    ap.add_argument("--before")
    a, extra = ap.parse_known_args()
    blocks, labels = [], []
    if a.before:
        blocks.append(frames(a.before, a.first, a.count, a.seed, a.start, extra))
        labels.append("before")
    blocks.append(frames(a.bin, a.first, a.count, a.seed, a.start, extra))
    labels.append("after" if a.before else "")
    for block, name in zip(blocks, labels):
        lum = [luminance(im) for im in block]
        step = max((abs(y - x) for x, y in zip(lum, lum[1:])), default=0)
        print("%s luminance %s" % (name or "frames", " ".join("%.3f" % v for v in lum)))
        print("%s max step between frames %.3f" % (name or "frames", step))
    tile(blocks, labels, a.first, a.cols, a.scale).save(a.out, optimize=True)


if __name__ == "__main__":
    sys.exit(main())
