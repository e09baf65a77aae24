"""The impact-feedback pictures (spark, sparkle, ember, the hit vignette) and each
battlefield's ambient layer, from assets-src/art/effects.json. Called by
build_pictures.py with its add(); every number comes from the sheet or a seeded
generator, so the files come out the same on every run."""
import json
import os
import random

from piclib import SRC, rad_grad, BLUR

FX = json.load(open(os.path.join(SRC, "art", "effects.json"), encoding="utf-8"))
AMBIENT_W, AMBIENT_H = 640, 960


def _glow_dot(spec, uid, star):
    s = spec["size"]
    c = s / 2
    defs = rad_grad(uid, [(0, spec["core"]), (0.35, spec["core"]), (0.6, spec["glow"], 0.8),
                          (1, spec["glow"], 0)])
    body = '<circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>' % (c, c, c, uid)
    if star:
        # four thin rays: reads as a glint rather than a ball
        r, w = c * 0.96, c * 0.16
        body += ('<path d="M%s %s L%s %s L%s %s L%s %s Z M%s %s L%s %s L%s %s L%s %s Z" fill="%s"/>'
                 % (c, c - r, c + w, c, c, c + r, c - w, c, c - r, c, c, c - w, c + r, c, c, c + w,
                    spec["core"]))
    return body, defs


def _wrapped(x, y, r, draw):
    """Everything near an edge is drawn again one tile over, so the layer repeats in x and y."""
    out = ""
    for dx in (-AMBIENT_W, 0, AMBIENT_W):
        for dy in (-AMBIENT_H, 0, AMBIENT_H):
            if -r <= x + dx <= AMBIENT_W + r and -r <= y + dy <= AMBIENT_H + r:
                out += draw(x + dx, y + dy)
    return out


def ambient(fid):
    spec = FX["ambient"][str(fid)]
    rng = random.Random(spec["seed"])
    lo, hi = spec["size"]
    olo, ohi = spec["opacity"]
    body, defs = "", ""
    kind = spec["kind"]
    if kind == "mist":
        defs += BLUR("mistblur", 18)
    else:
        defs += BLUR("dotblur", 0.8)
    for i in range(spec["count"]):
        x, y = rng.uniform(0, AMBIENT_W), rng.uniform(0, AMBIENT_H)
        r = rng.uniform(lo, hi)
        op = rng.uniform(olo, ohi)
        col = spec["colours"][i % len(spec["colours"])]
        if kind == "mist":
            rx, ry = r * rng.uniform(1.6, 2.4), r * rng.uniform(0.35, 0.55)
            draw = lambda px, py, rx=rx, ry=ry, col=col, op=op: (
                '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" opacity="%.3f" '
                'filter="url(#mistblur)"/>' % (px, py, rx, ry, col, op))
            body += _wrapped(x, y, rx + 60, draw)
        elif kind == "embers":
            gid = "em%d" % i
            defs += rad_grad(gid, [(0, "#fff6d8"), (0.4, col), (1, col, 0)])
            draw = lambda px, py, r=r, gid=gid, op=op: (
                '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#%s)" opacity="%.3f"/>'
                % (px, py, r * 2.2, gid, op))
            body += _wrapped(x, y, r * 3, draw)
        else:
            draw = lambda px, py, r=r, col=col, op=op: (
                '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="%.3f" filter="url(#dotblur)"/>'
                % (px, py, r, col, op))
            body += _wrapped(x, y, r * 2, draw)
    return body, defs


def vignette():
    v = FX["vignette"]
    defs = rad_grad("vig", [(0, v["colour"], 0), (v["inner"], v["colour"], 0), (0.85, v["colour"], v["opacity"] * 0.6),
                            (1, v["colour"], v["opacity"])], r=0.72)
    return '<rect width="%s" height="%s" fill="url(#vig)"/>' % (v["w"], v["h"]), defs


def effects(add):
    for name, star in (("spark", True), ("sparkle", True), ("ember", False)):
        spec = FX[name]
        body, defs = _glow_dot(spec, "fx" + name, star)
        add("data/imgs/fx_%s.png" % name, spec["size"], spec["size"], body, defs)
    body, defs = vignette()
    add("data/imgs/fx_vignette.png", FX["vignette"]["w"], FX["vignette"]["h"], body, defs)
    for fid in (1, 2, 3):
        body, defs = ambient(fid)
        add("data/imgs/ambient_%d.png" % fid, AMBIENT_W, AMBIENT_H, body, defs)
