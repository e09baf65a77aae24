#!/usr/bin/python3
"""Draws every picture of the game into res/ from the SVG sources and the
character sheets in assets-src/art/. Run through tools/build_assets.sh."""
import json
import os
import sys
from multiprocessing import Pool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from piclib import (SRC, RES, svg_doc, render, save, text, lin_grad, rad_grad, shade, BLUR, SHADOW,
                    FONT_CJK, FONT_LATIN)
import characters as ch
import backgrounds as bg
import effects as fx

HEROES = json.load(open(os.path.join(SRC, "art", "heroes.json"), encoding="utf-8"))
BOSSES = json.load(open(os.path.join(SRC, "art", "bosses.json"), encoding="utf-8"))
UI = json.load(open(os.path.join(SRC, "art", "ui_texts.json"), encoding="utf-8"))
INK = ch.INK
HERO_PX = 124     # the 200-unit hero box drawn at 124 points: a hero about 100 tall, wings included
BOSS_PX = 160     # the 300-unit box of the first boss: a boss about 155 wide
LAST_BOSS_PX = 192


def boss_px(i):
    """Each boss a little larger than the one before; the lord of chaos towers over all.
    A boss hovers at x 544 of the 640-point screen with its bullets leaving its middle, so
    the drawing may reach only 96 points right of its centre: about 190 wide at most."""
    return BOSS_PX + 2 * (i - 1) if i < len(BOSSES) else LAST_BOSS_PX



def _records(kind):
    """The seed records' text source, read so pictures that print a name or a
    price agree with the data; absent, the art sheet's values stand."""
    path = os.path.join(SRC, "records", kind + ".json")
    if not os.path.exists(path):
        return None
    return json.load(open(path, encoding="utf-8"))["records"]


_roles = _records("RoleModel")
if _roles:
    for _p, _r in zip(HEROES, _roles):
        _p["name"] = _r["Name"]
_golds = _records("GoldModel")
GEM_PRICES = [g["Price"] for g in _golds] if _golds else [10, 30, 60]
TASKS = []        # (relative path, svg, w, h, crop)
# Every part of a hero wears a pale rim about 2.4 points wide outside its ink line, so the
# darkest heroes still stand out on the lava and night fields (the ink carries on the ice).
HERO_RIM = ('<filter id="rim" filterUnits="userSpaceOnUse" x="0" y="0" width="%s" height="%s">'
            '<feMorphology in="SourceAlpha" operator="dilate" radius="3.4" result="grown"/>'
            '<feFlood flood-color="#fff3d6" result="light"/>'
            '<feComposite in="light" in2="grown" operator="in" result="rim"/>'
            '<feMerge><feMergeNode in="rim"/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
for _i, _p in enumerate(HEROES, 1):
    _p["index"] = _i


def add(rel, w, h, body, defs="", vw=None, vh=None, crop=False):
    TASKS.append((rel, svg_doc(w, h, body, vw, vh, defs), w, h, crop))


def add_wrapped(rel, w, h, body, defs, pad):
    """A picture that repeats vertically: drawn with room above and below and cut
    back to size, so blurs near the edges see the repeated copies they blend into."""
    body = '<g transform="translate(0,%s)">%s</g>' % (pad, body)
    TASKS.append((rel, svg_doc(w, h + 2 * pad, body, None, None, defs), w, h + 2 * pad, (0, pad, w, pad + h)))


def svg_file(name):
    with open(os.path.join(SRC, "svg", name), encoding="utf-8") as f:
        return f.read()


# ------------------------------------------------------------ building blocks

def button_shape(w, h, col, uid, r=None, label=None, size=None, icon=""):
    r = h / 2 if r is None else r
    defs = lin_grad(uid, [(0, shade(col, 0.45)), (0.5, col), (1, shade(col, -0.3))])
    o = ('<rect x="3" y="5" width="%s" height="%s" rx="%s" fill="%s"/>'
         '<rect x="3" y="3" width="%s" height="%s" rx="%s" fill="url(#%s)" stroke="%s" stroke-width="3"/>'
         '<rect x="%s" y="6" width="%s" height="%s" rx="%s" fill="#fff" opacity="0.28"/>'
         % (w - 6, h - 7, r, shade(col, -0.55), w - 6, h - 9, r, uid, INK, r * 0.6 + 4, w - 2 * (r * 0.6 + 4),
            (h - 8) * 0.32, (h - 8) * 0.16))
    o += icon
    if label:
        o += text(w / 2, h / 2 + (size or h * 0.42) * 0.36, label, size or h * 0.42, "#fff", INK, 4)
    return o, defs


def round_icon_button(d, col, icon, uid):
    defs = rad_grad(uid, [(0, shade(col, 0.5)), (0.6, col), (1, shade(col, -0.35))], 0.4, 0.3, 0.7)
    r = d / 2
    # the shadow sits 3 below the face and still ends 2 inside the picture
    o = ('<circle cx="%s" cy="%s" r="%s" fill="%s"/><circle cx="%s" cy="%s" r="%s" fill="url(#%s)" '
         'stroke="%s" stroke-width="3.5"/><ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff" opacity="0.3"/>'
         % (r, r + 1, r - 3, shade(col, -0.55), r, r - 2, r - 6, uid, INK, r, r * 0.52, r * 0.52, r * 0.24))
    return o + icon, defs


def coin(cx, cy, r, uid="c"):
    defs = rad_grad(uid, [(0, "#fff6b0"), (0.6, "#ffc21f"), (1, "#d98a0c")], 0.4, 0.35, 0.7)
    o = ('<circle cx="%s" cy="%s" r="%s" fill="url(#%s)" stroke="%s" stroke-width="%s"/>'
         '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#d98a0c" stroke-width="%s"/>'
         % (cx, cy, r, uid, INK, max(1.5, r * 0.08), cx, cy, r * 0.72, r * 0.08))
    o += text(cx, cy + r * 0.36, "$", r, "#d98a0c", weight="bold", family=FONT_LATIN)
    return o, defs


def gem(cx, cy, r, uid="g"):
    defs = lin_grad(uid, [(0, "#bff4ff"), (0.5, "#3dc8ff"), (1, "#2a5be8")])
    o = ('<path d="M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" fill="url(#%s)" stroke="%s" stroke-width="%s"/>'
         % (cx - r, cy - r * 0.3, cx - r * 0.5, cy - r * 0.8, cx + r * 0.5, cy - r * 0.8, cx + r, cy - r * 0.3,
            cx, cy + r, uid, INK, max(1.5, r * 0.08)))
    o += ('<path d="M%s,%s L%s,%s L%s,%s M%s,%s L%s,%s" fill="none" stroke="#fff" stroke-width="%s" opacity="0.7"/>'
          % (cx - r, cy - r * 0.3, cx + r, cy - r * 0.3, cx, cy + r, cx - r * 0.5, cy - r * 0.8, cx - r * 0.2,
             cy - r * 0.3, r * 0.06))
    return o, defs


def heart(cx, cy, r, uid="h"):
    defs = rad_grad(uid, [(0, "#ffb3c6"), (0.6, "#ff3d5a"), (1, "#b3122e")], 0.35, 0.3, 0.7)
    o = ('<path d="M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" fill="url(#%s)" stroke="%s" stroke-width="%s"/>'
         % (cx, cy + r, cx - r * 1.6, cy, cx - r, cy - r * 1.3, cx, cy - r * 0.45, cx + r, cy - r * 1.3,
            cx + r * 1.6, cy, cx, cy + r, uid, INK, max(2, r * 0.09)))
    o += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff" opacity="0.6"/>' % (cx - r * 0.5, cy - r * 0.5, r * 0.22, r * 0.14)
    return o, defs


def cloud(puffs, col, shadow, uid):
    """A puff of smoke in the house style: the circles' union inked once round its edge."""
    defs = rad_grad(uid, [(0, shade(col, 0.3)), (0.7, col), (1, shadow)], 0.4, 0.35, 0.7)
    o = "".join('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="7"/>' % (x, y, r, INK, INK)
                for x, y, r in puffs)
    o += "".join('<circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>' % (x, y, r, uid) for x, y, r in puffs)
    o += "".join('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff" opacity="0.55"/>' % (x - r * 0.3, y - r * 0.4,
                                                                                          r * 0.35, r * 0.2)
                 for x, y, r in puffs[:2])
    return '<defs>%s</defs>%s' % (defs, o)


def blast(cx, cy, r, n, uid, edge="#e8303c"):
    """An explosion in the house style: an inked star of fire, yellow inside, hot white core."""
    import math
    pts, inner = [], []
    for k in range(2 * n):
        a = math.pi * k / n
        rr = r * (1.0 if k % 2 == 0 else 0.62) * (0.92 + 0.08 * math.cos(k * 2.3))
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
        ri = rr * 0.62
        inner.append("%.1f,%.1f" % (cx + ri * math.cos(a + 0.15), cy + ri * math.sin(a + 0.15)))
    defs = rad_grad(uid, [(0, "#ffffff"), (0.3, "#fff36b"), (0.7, "#ffb02e"), (1, edge)])
    o = ('<path d="M%s Z" fill="url(#%s)" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
         '<path d="M%s Z" fill="#fff6b0" opacity="0.9"/><circle cx="%s" cy="%s" r="%s" fill="#ffffff"/>'
         % (" L".join(pts), uid, INK, max(3, r * 0.06), " L".join(inner), cx, cy, r * 0.22))
    return o, defs


def panel(w, h, uid="p"):
    """The common pop-up frame: a dark violet board with a golden rim."""
    defs = lin_grad(uid, [(0, "#5a2a8a"), (1, "#2a1248")])
    o = ('<rect x="4" y="8" width="%s" height="%s" rx="28" fill="#12061f" opacity="0.6"/>'
         '<rect x="4" y="4" width="%s" height="%s" rx="28" fill="#ffc94a" stroke="%s" stroke-width="4"/>'
         '<rect x="14" y="14" width="%s" height="%s" rx="20" fill="url(#%s)" stroke="#8a4a12" stroke-width="3"/>'
         '<rect x="24" y="22" width="%s" height="18" rx="9" fill="#fff" opacity="0.12"/>'
         % (w - 8, h - 10, w - 8, h - 12, INK, w - 28, h - 32, uid, w - 48))
    for x, y in ((22, 22), (w - 22, 22), (22, h - 26), (w - 22, h - 26)):
        o += '<circle cx="%s" cy="%s" r="6" fill="#ffe27a" stroke="#8a4a12" stroke-width="2"/>' % (x, y)
    return o, defs


# ------------------------------------------------------------ battlefields

def battlefields():
    for fid in (1, 2, 3):
        o, d = bg.far(fid)
        add("data/imgs/beijing%d_1.png" % fid, 640, 960, o, d)
        o, d = bg.near(fid)
        add("data/imgs/beijing%d_2.png" % fid, 640, 960, o, d)
        o, d = bg.ground(fid)
        add("data/imgs/beijing%d_3.png" % fid, 640, bg.GROUND_H, o, d)
    o, d = bg.logo_backdrop()
    add_wrapped("data/imgs/logo_bei_1.png", 640, 1024, o, d, 240)


# ------------------------------------------------------------ actors

def actors():
    for i, p in enumerate(HEROES, 1):
        uid = "h%02d" % i
        add("data/imgs/role_head_%02d.png" % i, 80, 80, _head_frame(ch.hero_full(p, False, uid), "#ffd23f", uid,
                                                                   (40, 20, 120, 120)), vw=80, vh=80)
        add("data/imgs/role_name_%02d.png" % i, 150, 64,
            text(75, 30, p["name"], 27, "#fff", INK, 4) + text(75, 56, p["tag"], 17, "#ffe27a", INK, 3))
        for demon in (False, True):
            for name, svg, pivot in ch.hero_parts(p, demon, uid + ("d" if demon else "n")):
                rel = "data/guge/hero%02d/%s%s.png" % (i, "d_" if demon else "", name)
                m = ch.HERO_MARGIN
                px = HERO_PX * (200 + 2 * m) // 200
                add(rel, px, px, '<g filter="url(#rim)"><g transform="translate(%s,%s)">%s</g></g>' % (m, m, svg),
                    HERO_RIM % (200 + 2 * m, 200 + 2 * m), vw=200 + 2 * m, vh=200 + 2 * m, crop=True)
    for i, b in enumerate(BOSSES, 1):
        uid = "b%02d" % i
        add("data/imgs/boss_head_%02d.png" % i, 80, 80, _head_frame(ch.boss_full(b, "normal", uid), "#ff5a5a", uid,
                                                                   (20, 20, 260, 260)), vw=80, vh=80)
        add("data/imgs/boss_bullet_%02d.png" % i, 32, 32, ch.boss_bullet(b, uid + "x"), vw=40, vh=40)
        for mood in ("normal", "fear", "hit"):
            add("data/guge/boss%02d/%s.png" % (i, mood), boss_px(i), boss_px(i), ch.boss_full(b, mood, uid + mood),
                vw=300, vh=300, crop=True)


def _head_frame(inner, rim, uid, box):
    """A round portrait: the drawing's face cropped into a coin-like frame."""
    x, y, w, h = box
    defs = ('<clipPath id="%sclip"><circle cx="40" cy="40" r="34"/></clipPath>' % uid +
            rad_grad(uid + "hb", [(0, "#6a3aa0"), (1, "#2a1248")]))
    # the ring stays 3 inside the picture: the gallery's rows are 76 points high
    defs = defs.replace('r="34"', 'r="31"')
    o = '<defs>%s</defs><circle cx="40" cy="40" r="33" fill="url(#%shb)"/>' % (defs, uid)
    o += ('<g clip-path="url(#%sclip)"><svg x="4" y="4" width="72" height="72" viewBox="%s %s %s %s">%s</svg></g>'
          % (uid, x, y, w, h, inner))
    o += '<circle cx="40" cy="40" r="32.5" fill="none" stroke="%s" stroke-width="4.5"/>' % rim
    o += '<circle cx="40" cy="40" r="35" fill="none" stroke="%s" stroke-width="2"/>' % INK
    return o


# ------------------------------------------------------------ pickups and effects

def pickups():
    # transformation orb: a violet orb with little horns
    d = rad_grad("o1", [(0, "#ffe6ff"), (0.5, "#c13dff"), (1, "#4a0a7a")], 0.4, 0.35, 0.65)
    d += rad_grad("o1g", [(0, "#e27dff", 0.8), (1, "#e27dff", 0)])
    o = ('<circle cx="32" cy="32" r="31" fill="url(#o1g)"/>'
         '<path d="M18,20 L12,4 L26,14 Z M46,20 L52,4 L38,14 Z" fill="#ffe27a" stroke="%s" stroke-width="2"/>'
         '<circle cx="32" cy="34" r="20" fill="url(#o1)" stroke="%s" stroke-width="2.5"/>'
         '<path d="M22,34 L28,30 L28,36 Z M42,34 L36,30 L36,36 Z" fill="#ffe27a"/>'
         '<path d="M24,42 Q32,48 40,42" fill="none" stroke="#ffe27a" stroke-width="2.5"/>'
         '<ellipse cx="26" cy="24" rx="5" ry="3" fill="#fff" opacity="0.8"/>' % (INK, INK))
    add("data/imgs/gongji_1.png", 64, 64, o, d)
    # devil attack: a purple fire skull
    d = rad_grad("o2", [(0, "#fff2a8"), (0.5, "#ff5a1f"), (1, "#a3120c")], 0.5, 0.6, 0.6)
    d += rad_grad("o2g", [(0, "#ff7a1f", 0.8), (1, "#ff7a1f", 0)])
    o = ('<circle cx="32" cy="32" r="31" fill="url(#o2g)"/>'
         '<path d="M32,4 C40,14 50,16 50,32 C50,46 42,56 32,56 C22,56 14,46 14,32 C14,20 22,18 24,8 C28,14 28,16 32,4 Z" '
         'fill="url(#o2)" stroke="%s" stroke-width="2.5"/>'
         '<ellipse cx="25" cy="34" rx="5" ry="6" fill="%s"/><ellipse cx="39" cy="34" rx="5" ry="6" fill="%s"/>'
         '<path d="M24,46 L28,42 L32,46 L36,42 L40,46" fill="none" stroke="%s" stroke-width="2.5"/>' % (INK, INK, INK, INK))
    add("data/imgs/gongji_2.png", 64, 64, o, d)
    # missiles
    d = rad_grad("o3g", [(0, "#7df9ff", 0.7), (1, "#7df9ff", 0)]) + lin_grad("o3", [(0, "#ffffff"), (1, "#8a9ab3")])
    o = '<circle cx="32" cy="32" r="31" fill="url(#o3g)"/>'
    for dy, sc in ((-9, 0.7), (8, 0.86)):
        o += ('<g transform="translate(32,%s) rotate(-30) scale(%s)"><path d="M-22,-6 L10,-6 C18,-6 24,-2 26,0 '
              'C24,2 18,6 10,6 L-22,6 Z" fill="url(#o3)" stroke="%s" stroke-width="2.2"/>'
              '<path d="M10,-6 C18,-6 24,-2 26,0 C24,2 18,6 10,6 Z" fill="#e8303c"/>'
              '<path d="M-22,-6 L-28,-12 L-16,-6 M-22,6 L-28,12 L-16,6" fill="#e8303c" stroke="%s" stroke-width="2"/>'
              '<path d="M-24,-3 L-34,0 L-24,3 Z" fill="#ffb02e"/></g>' % (32 + dy, sc, INK, INK))
    add("data/imgs/gongji_3.png", 64, 64, o, d)
    # lightning
    d = rad_grad("o4g", [(0, "#fff36b", 0.8), (1, "#fff36b", 0)])
    o = ('<circle cx="32" cy="32" r="31" fill="url(#o4g)"/>'
         '<path d="M38,4 L16,34 L30,34 L24,60 L48,26 L34,26 L42,4 Z" fill="#ffe033" stroke="%s" stroke-width="3" '
         'stroke-linejoin="round"/><path d="M36,10 L24,30" stroke="#fff" stroke-width="3" opacity="0.8"/>' % INK)
    add("data/imgs/gongji_4.png", 64, 64, o, d)
    # coins stand in formations on a 50-point grid: a little smaller, so they stay apart
    o, d = coin(24, 24, 21, "cq")
    add("data/imgs/qian.png", 48, 48, o, d)
    o, d = heart(32, 30, 22, "hs")
    d += rad_grad("hsg", [(0, "#ff7d9a", 0.7), (1, "#ff7d9a", 0)])
    add("data/imgs/shengming.png", 64, 64, '<circle cx="32" cy="32" r="31" fill="url(#hsg)"/>' + o, d)
    # the plain volley bullet: the warning look every enemy bullet shares
    add("data/imgs/boss_zidan.png", 28, 28, ch.common_bullet("bz"))
    # the hero's missile and devil shot (both fly to the right)
    d = lin_grad("ms", [(0, "#ffffff"), (1, "#8a9ab3")]) + rad_grad("mf", [(0, "#fff36b"), (1, "#ff5a1f", 0)])
    add("data/imgs/daodanfashe.png", 56, 24,
        '<g transform="translate(28,12) scale(0.86) translate(-28,-12)"><ellipse cx="10" cy="12" rx="10" ry="7" fill="url(#mf)"/>'
        '<path d="M12,7 L40,7 C48,7 53,10 55,12 C53,14 48,17 40,17 L12,17 Z" fill="url(#ms)" stroke="%s" stroke-width="2"/>'
        '<path d="M40,7 C48,7 53,10 55,12 C53,14 48,17 40,17 Z" fill="#e8303c" stroke="%s" stroke-width="1.5"/>'
        '<path d="M14,7 L8,1 L22,7 M14,17 L8,23 L22,17" fill="#e8303c" stroke="%s" stroke-width="1.5"/></g>'
        % (INK, INK, INK), d)
    d = rad_grad("zf", [(0, "#fff2ff"), (0.4, "#d23dff"), (1, "#5a0a7a", 0)], 0.7, 0.5, 0.7)
    add("data/imgs/zidanfashe.png", 56, 36,
        '<path d="M2,18 C14,6 30,4 42,8 C54,12 56,24 42,28 C30,32 14,30 2,18 Z" fill="url(#zf)"/>'
        '<circle cx="40" cy="18" r="9" fill="#f7d6ff" stroke="%s" stroke-width="2"/>'
        '<circle cx="37" cy="16" r="2.2" fill="%s"/><circle cx="44" cy="16" r="2.2" fill="%s"/>'
        '<path d="M36,22 L44,22" stroke="%s" stroke-width="1.5"/>' % (INK, INK, INK, INK), d)
    # the finger streak: a soft white stroke, brightest along its middle
    d = lin_grad("dh", [(0, "#ffffff", 0), (0.5, "#ffffff", 1), (1, "#ffffff", 0)])
    add("data/imgs/daohen2.png", 32, 32, '<rect width="32" height="32" fill="url(#dh)"/>', d)
    # effect pictures used by the armatures, inked like the characters
    add("data/guge/yanwu/puff.png", 96, 96, cloud([(36, 54, 28), (58, 40, 30), (60, 62, 24), (40, 34, 18)],
                                                  "#ffffff", "#cfc8e0", "sm"), crop=True)
    d = rad_grad("hand", [(0, "#ffffff"), (1, "#ffd6e0")])
    add("data/guge/yanwu/finger.png", 80, 96,
        '<path d="M30,88 C18,80 10,64 12,52 C14,46 22,46 24,54 L26,60 L26,18 C26,10 38,10 38,18 L38,44 C40,38 50,38 50,46 '
        'C52,40 62,42 62,50 C64,46 72,48 72,56 L72,70 C72,82 64,90 54,92 Z" fill="url(#hand)" stroke="%s" stroke-width="3" '
        'stroke-linejoin="round"/>' % INK, d)
    add("data/guge/yanwu/ring.png", 96, 96, '<circle cx="48" cy="48" r="40" fill="none" stroke="#ffffff" stroke-width="6"/>'
        '<circle cx="48" cy="48" r="40" fill="none" stroke="#ffe27a" stroke-width="2"/>')
    o, d = blast(64, 64, 60, 12, "bd")
    add("data/guge/baodian_1/burst.png", 128, 128, o, d)
    d = rad_grad("bf", [(0, "#ffffff"), (0.55, "#fff6b0", 0.9), (1, "#ffe27a", 0)])
    add("data/guge/baodian_1/flash.png", 96, 96, '<circle cx="48" cy="48" r="46" fill="url(#bf)"/>'
        '<circle cx="48" cy="48" r="40" fill="none" stroke="#fff6b0" stroke-width="5"/>'
        '<circle cx="48" cy="48" r="40" fill="none" stroke="%s" stroke-width="1.5" opacity="0.6"/>' % INK, d)
    # speed lines: sharp white streaks, thick at the leading end and thinning to nothing
    d = lin_grad("sd", [(0, "#ffffff"), (0.6, "#dff6ff", 0.85), (1, "#bfe8ff", 0)], 0, 0, 1, 0)
    add("data/guge/wuliao1/line.png", 240, 12, '<path d="M2,6 C2,2 6,1 12,1.5 L238,5.6 L238,6.4 L12,10.5 C6,11 2,10 2,6 Z" '
        'fill="url(#sd)" stroke="%s" stroke-width="1" stroke-opacity="0.35"/>' % INK, d)
    o, d = blast(64, 64, 60, 10, "bz2", "#ff5a1f")
    add("data/guge/baozha_donghua/fire.png", 128, 128, o, d)
    add("data/guge/baozha_donghua/smoke.png", 96, 96, cloud([(36, 54, 28), (58, 40, 30), (60, 62, 24), (40, 34, 18)],
                                                            "#9a90a8", "#5a5068", "sk"))
    # the lightning: a white-hot core in a violet sheath, tall enough to run off the top
    # of the screen from wherever the boss hovers (the armature stretches it twice)
    pts = [(30, 588), (52, 520), (30, 470), (74, 380), (50, 330), (96, 230), (70, 180), (112, 80), (96, 30), (120, -20)]
    line = "M" + " L".join("%s,%s" % p for p in pts)
    branch = "M74,380 L112,350 L128,362 M96,230 L60,200 L44,208 M112,80 L132,60"
    d = BLUR("sg", 6)
    # It also strikes inside the game's white flash: a dark indigo rim and a violet-blue
    # sheath carry it on white, the white core and the glow on the dark fields.
    o = ('<path d="%s %s" fill="none" stroke="#6a3cff" stroke-width="32" stroke-linejoin="round" opacity="0.6" '
         'filter="url(#sg)"/>' % (line, branch))
    for w, c in ((21, "#1c0c58"), (16, "#4a2cd8"), (10, "#b9a4ff"), (5, "#ffffff")):
        o += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"/>' % (line, c, w)
        o += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"/>' % (
            branch, c, w * 0.6)
    add("data/guge/shandian/bolt.png", 140, 600, o, d)
    d = rad_grad("sgl", [(0, "#ffffff", 0.95), (0.3, "#e6ccff", 0.8), (1, "#7a1fb3", 0)])
    add("data/guge/shandian/glow.png", 160, 160, '<circle cx="80" cy="80" r="78" fill="url(#sgl)"/>', d)
    # the transformation's entry: a white flash, a shock ring and a burst of flame
    d = rad_grad("bsf", [(0, "#ffffff"), (0.4, "#fff6b0", 0.95), (0.75, "#ffb02e", 0.5), (1, "#ff7a1f", 0)])
    add("data/guge/bianshen/flash.png", 200, 200, '<circle cx="100" cy="100" r="98" fill="url(#bsf)"/>', d)
    add("data/guge/bianshen/ring.png", 200, 200,
        '<circle cx="100" cy="100" r="88" fill="none" stroke="%s" stroke-width="16"/>'
        '<circle cx="100" cy="100" r="88" fill="none" stroke="#ffb02e" stroke-width="11"/>'
        '<circle cx="100" cy="100" r="88" fill="none" stroke="#fff6b0" stroke-width="4"/>' % INK)
    o, d = blast(100, 100, 96, 16, "bsb", "#e8303c")
    add("data/guge/bianshen/burst.png", 200, 200, o, d)
    # the demon form's claw swipe, shared by every hero's kill movement
    d = lin_grad("cl", [(0, "#ffffff", 0), (0.6, "#fff6b0", 0.9), (1, "#ffffff")], 0, 1, 1, 0)
    arcs = ""
    for k, off in enumerate((0, 16, 32)):
        arcs += ('<path d="M%s,%s C%s,%s %s,%s %s,%s" fill="none" stroke="url(#cl)" stroke-width="%s" '
                 'stroke-linecap="round"/>' % (14 + off, 110 - off * 0.2, 40 + off, 40 - off * 0.5, 80 + off * 0.5,
                                                14 + off * 0.4, 112 - off * 0.3, 8 + off, 9 - k * 2))
    add("data/guge/zhuazi/slash.png", 128, 128, arcs, d, crop=True)
    # cup sparkles (the particle texture beside its plist)
    d = rad_grad("lz", [(0, "#ffffff"), (0.4, "#ffffff", 0.8), (1, "#ffffff", 0)])
    add("data/imgs/jiangbei_lizi.png", 32, 32, '<circle cx="16" cy="16" r="16" fill="url(#lz)"/>'
        '<path d="M16,0 L18,14 L32,16 L18,18 L16,32 L14,18 L0,16 L14,14 Z" fill="#fff"/>', d)


# ------------------------------------------------------------ HUD, store, gallery pictures

def hud_and_rows():
    t = UI
    o = ('<path d="M8,20 Q160,-10 312,20 L300,92 Q160,110 20,92 Z" fill="#2a1248" stroke="#ffc94a" stroke-width="4"/>')
    o += text(160, 62, t["tap_start"], 34, "#fff", INK, 5)
    o += text(160, 88, t["tap_start_sub"], 18, "#ffe27a", INK, 3)
    d = ""
    add("data/imgs/dianjichufa.png", 320, 110, o, d)
    o = ('<path d="M10,16 L250,16 L240,84 L20,84 Z" fill="#c7172a" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
         '<path d="M16,20 L244,20 L240,34 L20,34 Z" fill="#fff" opacity="0.25"/>' % INK)
    o += text(48, 58, t["combo"], 22, "#ffe27a", INK, 3, extra='transform="rotate(-8 48 58)"')
    add("data/imgs/jishu_1.png", 260, 96, o)
    o, d = button_shape(120, 56, "#3dc24a", "sj1", label=t["upgrade"], size=24)
    add("data/imgs/daoju_shengji_1.png", 120, 56, o, d)
    o, d = button_shape(120, 56, "#8a8a9a", "sj2", label=t["max_level"], size=22)
    add("data/imgs/daoju_shengji_2.png", 120, 56, o, d)
    # narrow enough that a 4-digit price (from 56 % of the row) keeps clear of it
    o, d = button_shape(92, 52, "#ff9a1f", "gm1", label=t["buy"], size=23)
    add("data/imgs/shangchenggoumai_anniou_1.png", 92, 52, o, d)
    add("data/imgs/duihao_tubiao.png", 56, 56,
        '<circle cx="28" cy="28" r="25" fill="#3dc24a" stroke="%s" stroke-width="3"/>'
        '<path d="M14,28 L24,38 L42,18" fill="none" stroke="#fff" stroke-width="7" stroke-linecap="round" '
        'stroke-linejoin="round"/>' % INK)
    for rel, top, bot in (("shangcheng_tiao.png", "#6a3aa0", "#3a1a6b"), ("shangcheng_tiao_1.png", "#3a5aa8", "#1f2f6b")):
        d = lin_grad("rw", [(0, top), (1, bot)])
        add("data/imgs/" + rel, 540, 90, '<rect x="3" y="3" width="534" height="84" rx="16" fill="url(#rw)" stroke="#ffc94a" '
            'stroke-width="3"/><rect x="12" y="8" width="516" height="14" rx="7" fill="#fff" opacity="0.15"/>', d)
    for rel, top in (("xiao_xuanze_tiao.png", "#6a3aa0"), ("xiao_xuanze_tiao_2.png", "#4a2a80")):
        d = lin_grad("xr", [(0, shade(top, 0.15)), (1, shade(top, -0.2))])
        add("data/imgs/" + rel, 300, 76, '<rect x="3" y="3" width="294" height="70" rx="14" fill="url(#xr)" stroke="#ffc94a" '
            'stroke-width="3"/>', d)
    # The layouts nine-slice the plain board; the message box is always drawn at its own
    # picture's size and writes its content in black (its title white and outlined), so
    # its copy of the board gets a light well behind the 400 x 90 content area.
    o, d = panel(600, 350, "pp")
    add("data/ui/img/tankuang_di.png", 600, 350, o, d)
    d += lin_grad("ppw", [(0, "#fff6e0"), (1, "#f1d9a8")])
    # the content (400 x 90 about the middle, 175 from the top) sits centred in its well,
    # and the title (its middle 52 from the top) on a plate as wide as the other boards' headings
    o += ('<rect x="44" y="104" width="512" height="142" rx="18" fill="url(#ppw)" stroke="#8a4a12" '
          'stroke-width="3"/><rect x="58" y="112" width="484" height="10" rx="5" fill="#fff" opacity="0.5"/>')
    d += lin_grad("ppt", [(0, "#c7172a"), (1, "#7a0a1a")])
    o += ('<path d="M150,26 L450,26 L470,52 L450,80 L150,80 L130,52 Z" fill="url(#ppt)" stroke="%s" stroke-width="4" '
          'stroke-linejoin="round"/><path d="M156,32 L444,32 L458,50 L142,50 Z" fill="#fff" opacity="0.18"/>'
          '<path d="M150,26 L450,26 L470,52 L450,80 L150,80 L130,52 Z" fill="none" stroke="#ffc94a" stroke-width="2" '
          'transform="translate(300,53) scale(0.94,0.84) translate(-300,-53)"/>' % INK)
    add("data/imgs/popuplayer/bg.png", 600, 350, o, d)
    o, d = button_shape(180, 64, "#ff9a1f", "pb1")
    add("data/imgs/popuplayer/pop_button1.png", 180, 64, o, d)
    o, d = button_shape(180, 64, "#ffc94a", "pb2")
    add("data/imgs/popuplayer/pop_button2.png", 180, 64, o, d)
    # gold packs: piles of coins growing with the pack
    for i, n in enumerate((3, 6, 10), 1):
        o, d = "", ""
        spots = [(40, 54), (28, 56), (52, 56), (34, 46), (46, 46), (40, 38), (20, 48), (60, 48), (28, 36), (52, 36)][:n]
        for k, (x, y) in enumerate(sorted(spots, key=lambda s: s[1])):
            c, cd = coin(x, y, 13, "gp%d%d" % (i, k))
            o += c
            d += cd
        # the store centres the picture on its row, so centre the pile in the picture
        dy = 40 - (min(y for _, y in spots) + max(y for _, y in spots)) / 2
        o = '<g transform="translate(0,%s)">%s</g>' % (dy, o)
        add("data/imgs/gold_pack_%02d.png" % i, 80, 80, o, d)
        ic, idf = gem(30, 30, 14, "gb%d" % i)
        o, d = button_shape(150, 60, "#2a9ae8", "gbb%d" % i, label=None)
        o += ic.replace('cx="30"', 'cx="30"')
        o += text(98, 41, str(GEM_PRICES[i - 1]), 30, "#fff", INK, 4, family=FONT_LATIN)
        add("data/imgs/gold_pack_btn_%02d.png" % i, 150, 60, o, d + idf)
    tools_icons()


def tools_icons():
    def frame(uid, col):
        d = rad_grad(uid, [(0, shade(col, 0.4)), (1, shade(col, -0.35))], 0.4, 0.3, 0.75)
        return ('<rect x="4" y="4" width="72" height="72" rx="16" fill="url(#%s)" stroke="%s" stroke-width="3"/>' % (uid, INK)), d
    icons = []
    # 01 transformation time: an hourglass with a flame
    o, d = frame("t1", "#8e4fd6")
    o += ('<path d="M26,16 L54,16 L54,22 L42,40 L54,58 L54,64 L26,64 L26,58 L38,40 L26,22 Z" fill="#ffe27a" stroke="%s" '
          'stroke-width="3" stroke-linejoin="round"/><path d="M32,58 L48,58 L40,48 Z" fill="#ff7a1f"/>' % INK)
    icons.append((o, d))
    # 02 maximum lives: a heart with a plus
    o, d = frame("t2", "#e8453c")
    h, hd = heart(40, 42, 20, "t2h")
    o += h + ('<path d="M56,14 L56,30 M48,22 L64,22" stroke="#fff" stroke-width="6" stroke-linecap="round"/>')
    icons.append((o, d + hd))
    # 03 attack: a claw slash
    o, d = frame("t3", "#ff7a1f")
    o += ('<path d="M20,60 L52,14 M32,64 L62,22 M44,66 L66,34" stroke="#fff" stroke-width="7" stroke-linecap="round"/>'
          '<path d="M20,60 L52,14 M32,64 L62,22 M44,66 L66,34" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % INK)
    icons.append((o, d))
    # 04 starting lives: two hearts
    o, d = frame("t4", "#3dc24a")
    h1, d1 = heart(30, 44, 14, "t4a")
    h2, d2 = heart(50, 40, 16, "t4b")
    o += h1 + h2
    icons.append((o, d + d1 + d2))
    # 05 kill attack: the devil skull
    o, d = frame("t5", "#3b3550")
    o += ('<path d="M40,12 C56,12 64,24 62,38 C60,48 56,50 54,58 L26,58 C24,50 20,48 18,38 C16,24 24,12 40,12 Z" '
          'fill="#f2ecd9" stroke="%s" stroke-width="3"/><ellipse cx="31" cy="36" rx="6" ry="7" fill="#e8303c"/>'
          '<ellipse cx="49" cy="36" rx="6" ry="7" fill="#e8303c"/><path d="M32,58 L32,66 M40,58 L40,66 M48,58 L48,66" '
          'stroke="%s" stroke-width="3"/><path d="M22,18 L12,6 L28,12 M58,18 L68,6 L52,12" fill="#ffe27a" '
          'stroke="%s" stroke-width="2"/>' % (INK, INK, INK))
    icons.append((o, d))
    for i, (o, d) in enumerate(icons, 1):
        add("data/imgs/tool_%02d.png" % i, 80, 80, o, d)


# ------------------------------------------------------------ layouts' own pictures

def ui_pictures():
    t = UI
    # the logo of our studio
    d = lin_grad("lg", [(0, "#ffe27a"), (1, "#ff7a1f")]) + BLUR("lgb", 8)
    o = ('<circle cx="200" cy="110" r="92" fill="#ff7a1f" opacity="0.35" filter="url(#lgb)"/>'
         '<circle cx="200" cy="100" r="76" fill="url(#lg)" stroke="%s" stroke-width="6"/>'
         '<path d="M200,44 C232,44 252,70 252,98 C252,126 230,148 200,148 C170,148 148,126 148,98 C148,70 168,44 200,44 Z '
         'M200,64 C180,64 168,80 168,98 C168,116 180,130 200,130 C220,130 232,116 232,98 C232,80 220,64 200,64 Z" '
         'fill="%s"/><path d="M212,112 L244,150 L228,156 L200,122 Z" fill="%s"/>' % (INK, INK, INK))
    o += text(200, 222, t["studio"], 40, "#ffffff", INK, 6, family=FONT_LATIN)
    o += text(200, 254, t["studio_cn"], 24, "#ffe27a", INK, 4)
    add("data/imgs/qiye_logo.png", 400, 270, o, d)
    # the game's own icon (window, launcher, browser tab): the first hero on a night sky
    d = rad_grad("ai", [(0, "#8a5aa8"), (1, "#1b0b33")]) + '<clipPath id="aic"><rect x="8" y="8" width="240" height="240" rx="52"/></clipPath>'
    o = ('<rect x="8" y="8" width="240" height="240" rx="52" fill="url(#ai)"/>'
         '<g clip-path="url(#aic)"><circle cx="196" cy="62" r="26" fill="#ffe27a"/>'
         '<svg x="6" y="14" width="244" height="244" viewBox="14 10 180 180">%s</svg></g>'
         '<rect x="8" y="8" width="240" height="240" rx="52" fill="none" stroke="#ffc94a" stroke-width="8"/>'
         % ch.hero_full(HEROES[0], False, "appicon"))
    add("data/imgs/app_icon.png", 256, 256, o, d)
    # game title
    d = lin_grad("tt", [(0, "#fff6b0"), (0.5, "#ffb02e"), (1, "#e8453c")])
    o = text(260, 96, t["title_cn"], 92, "url(#tt)", INK, 10)
    o += text(260, 150, t["title_en"], 38, "#ffe6ff", "#4a0a7a", 7, family=FONT_LATIN)
    o += '<path d="M60,40 L30,10 L76,26 Z M460,40 L490,10 L444,26 Z" fill="#ffe27a" stroke="%s" stroke-width="3"/>' % INK
    add("data/ui/img/biaoti.png", 520, 170, o, d)
    # buttons with captions baked in are avoided: captions live in the layouts
    for name, col in (("anniu_cheng", "#ff9a1f"), ("anniu_lv", "#3dc24a"), ("anniu_lan", "#2a9ae8"),
                      ("anniu_zi", "#8e4fd6")):
        o, d = button_shape(220, 76, col, name)
        add("data/ui/img/%s.png" % name, 220, 76, o, d)
    o, d = button_shape(150, 64, "#6a5a8a", "tab1", r=20)
    add("data/ui/img/yeqian_1.png", 150, 64, o, d)
    o, d = button_shape(150, 64, "#ff9a1f", "tab2", r=20)
    add("data/ui/img/yeqian_2.png", 150, 64, o, d)
    # close button
    o, d = round_icon_button(64, "#e8303c", '<path d="M22,22 L42,42 M42,22 L22,42" stroke="#fff" stroke-width="8" '
                                            'stroke-linecap="round"/>', "gb")
    add("data/ui/img/guanbi.png", 64, 64, o, d)
    # main menu: the big play button and the round icon buttons
    o, d = round_icon_button(170, "#ff9a1f", '<path d="M66,46 L128,85 L66,124 Z" fill="#fff" stroke="%s" stroke-width="5" '
                                             'stroke-linejoin="round"/>' % INK, "pl")
    add("data/ui/img/kaishi.png", 170, 170, o, d)
    icons = {
        "juese": ("#8e4fd6", '<circle cx="48" cy="40" r="16" fill="#fff" stroke="%s" stroke-width="3"/><path d="M36,28 L30,12 '
                  'L42,24 M60,28 L66,12 L54,24" fill="#ffe27a" stroke="%s" stroke-width="2"/><path d="M22,76 C24,58 72,58 74,76 Z" '
                  'fill="#fff" stroke="%s" stroke-width="3"/>' % (INK, INK, INK)),
        "shangcheng": ("#ff9a1f", '<path d="M22,36 L74,36 L68,74 L28,74 Z" fill="#fff" stroke="%s" stroke-width="3"/><path '
                       'd="M36,36 C36,20 60,20 60,36" fill="none" stroke="%s" stroke-width="4"/>' % (INK, INK)),
        "shezhi": ("#6a7a8a", '<circle cx="48" cy="48" r="20" fill="none" stroke="#fff" stroke-width="10" stroke-dasharray="8 5"/>'
                   '<circle cx="48" cy="48" r="14" fill="#fff" stroke="%s" stroke-width="3"/><circle cx="48" cy="48" r="6" '
                   'fill="#6a7a8a"/>' % INK),
        "shengyin": ("#2a9ae8", '<path d="M24,40 L36,40 L52,26 L52,70 L36,56 L24,56 Z" fill="#fff" stroke="%s" stroke-width="3" '
                     'stroke-linejoin="round"/><path d="M60,36 C66,42 66,54 60,60 M66,28 C76,38 76,58 66,68" fill="none" '
                     'stroke="#fff" stroke-width="5" stroke-linecap="round"/>' % INK),
        "jingyin": ("#7a7a8a", '<path d="M24,40 L36,40 L52,26 L52,70 L36,56 L24,56 Z" fill="#fff" stroke="%s" stroke-width="3" '
                    'stroke-linejoin="round"/><path d="M60,38 L76,58 M76,38 L60,58" stroke="#e8303c" stroke-width="6" '
                    'stroke-linecap="round"/>' % INK),
        "guanyu": ("#3dc24a", text(48, 66, "i", 50, "#fff", INK, 4, family=FONT_LATIN)),
        "paihang": ("#ffc21f", '<path d="M36,44 L60,44 L60,74 L36,74 Z M14,56 L36,56 L36,74 L14,74 Z M60,62 L82,62 '
                    'L82,74 L60,74 Z" fill="#fff" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
                    '<path d="M42,64 L48,58 L48,70 M20,64 L30,64 M66,68 L76,68" fill="none" stroke="#d98a0c" '
                    'stroke-width="3" stroke-linecap="round"/>'
                    '<path d="M36,36 L34,20 L42,28 L48,16 L54,28 L62,20 L60,36 Z" fill="#fff36b" stroke="%s" '
                    'stroke-width="2.5" stroke-linejoin="round"/>' % (INK, INK)),
        "fenxiang": ("#e84a8a", '<circle cx="30" cy="48" r="9" fill="#fff"/><circle cx="64" cy="30" r="9" fill="#fff"/><circle '
                     'cx="64" cy="66" r="9" fill="#fff"/><path d="M30,48 L64,30 M30,48 L64,66" stroke="#fff" stroke-width="5"/>'),
        "tuichu": ("#e8303c", '<path d="M40,26 L26,26 L26,70 L40,70" fill="none" stroke="#fff" stroke-width="6" '
                   'stroke-linejoin="round"/><path d="M40,48 L72,48 M60,36 L72,48 L60,60" fill="none" stroke="#fff" '
                   'stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'),
        "choujiang": ("#ff5a1f", '<circle cx="48" cy="50" r="24" fill="#fff" stroke="%s" stroke-width="3"/><path d="M48,26 '
                      'L48,74 M24,50 L72,50 M31,33 L65,67 M65,33 L31,67" stroke="#ff9a1f" stroke-width="3"/><path '
                      'd="M42,16 L54,16 L48,30 Z" fill="#e8303c" stroke="%s" stroke-width="2"/>' % (INK, INK)),
        "libao": ("#3dc8a8", '<rect x="24" y="40" width="48" height="34" fill="#fff" stroke="%s" stroke-width="3"/><rect x="20" '
                  'y="30" width="56" height="12" fill="#ffe27a" stroke="%s" stroke-width="3"/><path d="M48,30 L48,74" '
                  'stroke="#e8303c" stroke-width="6"/><path d="M48,30 C36,14 28,24 40,30 M48,30 C60,14 68,24 56,30" '
                  'fill="none" stroke="#e8303c" stroke-width="4"/>' % (INK, INK)),
    }
    for name, (col, ic) in icons.items():
        o, d = round_icon_button(96, col, ic, "ic" + name)
        add("data/ui/img/tubiao_%s.png" % name, 96, 96, o, d)
    # HUD: the avatar frame, the boss bar and its backing, the lives heart
    d = rad_grad("av", [(0, "#ff9a8a"), (1, "#7a1030")])
    boss = ch.boss_full(BOSSES[10], "normal", "avb")
    o = ('<circle cx="48" cy="48" r="44" fill="url(#av)" stroke="#ffc94a" stroke-width="5"/>'
         '<g clip-path="url(#avc)"><svg x="6" y="6" width="84" height="84" viewBox="40 20 220 220">%s</svg></g>'
         '<circle cx="48" cy="48" r="44" fill="none" stroke="%s" stroke-width="2.5"/>' % (boss, INK))
    d += '<clipPath id="avc"><circle cx="48" cy="48" r="41"/></clipPath>'
    add("data/ui/img/nuqi_touxiang.png", 96, 96, o, d)
    d = lin_grad("hp", [(0, "#ffb3a8"), (0.45, "#ff3d3d"), (1, "#a3120c")])
    add("data/ui/img/xuetiao.png", 380, 28, '<rect x="0" y="0" width="380" height="28" rx="12" fill="url(#hp)"/>'
        '<rect x="8" y="4" width="364" height="7" rx="3" fill="#fff" opacity="0.45"/>', d)
    add("data/ui/img/xuetiao_di.png", 400, 44, '<rect x="2" y="2" width="396" height="40" rx="18" fill="#2a1248" '
        'stroke="#ffc94a" stroke-width="3"/><rect x="10" y="8" width="380" height="28" rx="12" fill="#12061f"/>')
    o, d = heart(30, 28, 20, "hl")
    add("data/ui/img/shengming_xiao.png", 60, 56, o, d)
    d = lin_grad("fh", [(0, "#b3ff7a"), (0.5, "#3dc24a"), (1, "#1f7a2a")])
    add("data/ui/img/fuhuo_tiao.png", 420, 30, '<rect width="420" height="30" rx="13" fill="url(#fh)"/><rect x="8" y="4" '
        'width="404" height="8" rx="4" fill="#fff" opacity="0.45"/>', d)
    add("data/ui/img/fuhuo_tiao_di.png", 440, 46, '<rect x="2" y="2" width="436" height="42" rx="19" fill="#12061f" '
        'stroke="#ffc94a" stroke-width="3"/>')
    o, d = coin(22, 22, 18, "jx")
    add("data/ui/img/jinbi_xiao.png", 44, 44, o, d)
    o, d = gem(22, 22, 18, "zx")
    add("data/ui/img/zuanshi_xiao.png", 44, 44, o, d)
    add("data/ui/img/shuzi_di.png", 180, 48, '<rect x="2" y="2" width="176" height="44" rx="22" fill="#12061f" opacity="0.75" '
        'stroke="#ffc94a" stroke-width="3"/>')
    # the cup of the result screen
    d = lin_grad("cp", [(0, "#fff6b0"), (0.5, "#ffc21f"), (1, "#d98a0c")]) + rad_grad("cpg", [(0, "#fff36b", 0.8), (1, "#fff36b", 0)])
    add("data/ui/img/jiangbei.png", 180, 180,
        '<circle cx="90" cy="86" r="88" fill="url(#cpg)"/>'
        '<path d="M52,30 L128,30 L124,86 C120,110 60,110 56,86 Z" fill="url(#cp)" stroke="%s" stroke-width="4"/>'
        '<path d="M52,40 C22,40 26,80 58,84 M128,40 C158,40 154,80 122,84" fill="none" stroke="%s" stroke-width="6"/>'
        '<path d="M52,40 C22,40 26,80 58,84 M128,40 C158,40 154,80 122,84" fill="none" stroke="#ffc21f" stroke-width="3"/>'
        '<rect x="80" y="106" width="20" height="24" fill="#d98a0c" stroke="%s" stroke-width="3"/>'
        '<rect x="56" y="128" width="68" height="22" rx="6" fill="#8a4a12" stroke="%s" stroke-width="3"/>'
        '<path d="M90,44 L95,58 L110,58 L98,66 L102,80 L90,72 L78,80 L82,66 L70,58 L85,58 Z" fill="#fff6b0"/>'
        % (INK, INK, INK, INK), d)
    add("data/ui/img/annioubeiban.png", 520, 120, '<rect x="2" y="2" width="516" height="116" rx="26" fill="#12061f" '
        'opacity="0.7" stroke="#ffc94a" stroke-width="3"/>')
    # gallery preview frame
    d = rad_grad("kf", [(0, "#6a3aa0"), (1, "#1b0b33")])
    add("data/ui/img/juese_kuang.png", 300, 300, '<rect x="4" y="4" width="292" height="292" rx="30" fill="url(#kf)" '
        'stroke="#ffc94a" stroke-width="6"/><ellipse cx="150" cy="250" rx="100" ry="16" fill="#000" opacity="0.3"/>', d)
    lucky_wheel()
    gift_picture()
    comic()


def lucky_wheel():
    import math
    cols = ["#ff5a5a", "#ffc21f", "#3dc24a", "#2a9ae8", "#8e4fd6", "#ff9a1f", "#3dc8a8", "#e84a8a"]
    o = '<circle cx="210" cy="210" r="206" fill="#ffc94a" stroke="%s" stroke-width="5"/>' % INK
    defs = ""
    for i in range(8):
        a0 = math.radians(i * 45 - 90 - 22.5)
        a1 = math.radians(i * 45 - 90 + 22.5)
        x0, y0 = 210 + 186 * math.cos(a0), 210 + 186 * math.sin(a0)
        x1, y1 = 210 + 186 * math.cos(a1), 210 + 186 * math.sin(a1)
        o += '<path d="M210,210 L%.1f,%.1f A186,186 0 0 1 %.1f,%.1f Z" fill="%s" stroke="%s" stroke-width="3"/>' % (
            x0, y0, x1, y1, cols[i], INK)
        am = math.radians(i * 45 - 90)
        cx, cy = 210 + 125 * math.cos(am), 210 + 125 * math.sin(am)
        if i % 2 == 0:
            c, cd = coin(cx, cy, 24, "lw%d" % i)
        else:
            c, cd = gem(cx, cy, 24, "lw%d" % i)
        o += c
        defs += cd
    for i in range(16):
        a = math.radians(i * 22.5)
        o += '<circle cx="%.1f" cy="%.1f" r="6" fill="#fff6b0" stroke="%s" stroke-width="2"/>' % (
            210 + 196 * math.cos(a), 210 + 196 * math.sin(a), INK)
    o += '<circle cx="210" cy="210" r="40" fill="#ffc94a" stroke="%s" stroke-width="5"/>' % INK
    o += text(210, 222, UI["draw"], 32, "#fff", INK, 4)
    add("data/ui/img/lunpan.png", 420, 420, o, defs)
    add("data/ui/img/lunpan_zhizhen.png", 60, 80, '<path d="M30,76 L6,20 C6,6 54,6 54,20 Z" fill="#e8303c" stroke="%s" '
        'stroke-width="4" stroke-linejoin="round"/><circle cx="30" cy="22" r="8" fill="#fff"/>' % INK)


def gift_picture():
    d = lin_grad("gf", [(0, "#ff7d9a"), (1, "#c7172a")]) + rad_grad("gfg", [(0, "#fff36b", 0.9), (1, "#fff36b", 0)])
    o = ('<circle cx="130" cy="120" r="120" fill="url(#gfg)"/>'
         '<rect x="50" y="100" width="160" height="120" rx="8" fill="url(#gf)" stroke="%s" stroke-width="5"/>'
         '<rect x="38" y="70" width="184" height="40" rx="8" fill="#ff9aa8" stroke="%s" stroke-width="5"/>'
         '<rect x="116" y="70" width="28" height="150" fill="#ffe27a" stroke="%s" stroke-width="4"/>'
         '<path d="M130,70 C90,20 60,50 100,70 M130,70 C170,20 200,50 160,70" fill="none" stroke="#ffe27a" stroke-width="10"/>'
         '<path d="M130,70 C90,20 60,50 100,70 M130,70 C170,20 200,50 160,70" fill="none" stroke="%s" stroke-width="3"/>'
         % (INK, INK, INK, INK))
    add("data/ui/img/libao.png", 260, 240, o, d)


def comic():
    """Six panels of the demon hero's story, two columns of three rows."""
    hero = HEROES[0]
    caps = UI["comic"]
    W, H = 300, 290

    def frame(inner, cap, sky):
        d = lin_grad("sky", [(0, sky[0]), (1, sky[1])])
        d += '<clipPath id="page"><rect x="4" y="4" width="%s" height="%s" rx="12"/></clipPath>' % (W - 8, H - 8)
        inner = '<g clip-path="url(#page)">%s</g>' % inner
        o = ('<rect x="4" y="4" width="%s" height="%s" rx="12" fill="url(#sky)"/>%s'
             '<rect x="4" y="4" width="%s" height="%s" rx="12" fill="none" stroke="%s" stroke-width="6"/>'
             '<rect x="14" y="%s" width="%s" height="40" rx="10" fill="#fff8e0" stroke="%s" stroke-width="3"/>'
             % (W - 8, H - 8, inner, W - 8, H - 8, INK, H - 56, W - 28, INK))
        o += text(W / 2, H - 29, cap, 21, INK, weight="bold")
        return o, d

    def place(svg, x, y, s, vb, flip=False):
        tr = "translate(%s,%s) scale(%s)" % (x, y, s)
        if flip:
            tr += " translate(%s,0) scale(-1,1)" % vb
        return '<g transform="%s">%s</g>' % (tr, svg)

    pages = []
    # 1: a happy home under the demon moon
    inner = ('<circle cx="230" cy="60" r="30" fill="#ffe27a"/>'
             '<path d="M4,200 L60,150 L90,170 L140,130 L200,170 L296,140 L296,240 L4,240 Z" fill="#3a1a6b"/>'
             '<path d="M30,200 L30,160 L50,140 L70,160 L70,200 Z M200,200 L200,150 L226,124 L252,150 L252,200 Z" '
             'fill="#5a2a8a" stroke="%s" stroke-width="3"/><rect x="44" y="172" width="12" height="14" fill="#ffe27a"/>'
             '<rect x="219" y="164" width="14" height="16" fill="#ffe27a"/>' % INK)
    inner += place(ch.hero_full(hero, False, "c1"), 80, 70, 0.75, 200)
    pages.append(frame(inner, caps[0], ("#2a1a5a", "#8a5aa8")))
    # 2: the monsters break in
    inner = place(ch.boss_full(BOSSES[0], "normal", "c2a"), 6, 100, 0.45, 300)
    inner += place(ch.boss_full(BOSSES[2], "normal", "c2b"), 150, 30, 0.45, 300)
    inner += place(ch.boss_full(BOSSES[10], "normal", "c2c"), 60, 10, 0.55, 300)
    pages.append(frame(inner, caps[1], ("#4a0a14", "#e8561c")))
    # 3: the treasure orb is stolen
    # the orb glows at the boss's side, clear of its eye, so it reads as the stolen thing
    d2 = ('<circle cx="256" cy="172" r="36" fill="#e08aff" opacity="0.35"/>'
          '<circle cx="256" cy="172" r="24" fill="#c13dff" stroke="%s" stroke-width="3"/>'
          '<circle cx="249" cy="165" r="7" fill="#fff" opacity="0.7"/>'
          '<path d="M256,128 L259,138 L269,141 L259,144 L256,154 L253,144 L243,141 L253,138 Z" fill="#fff6b0"/>' % INK)
    inner = place(ch.boss_full(BOSSES[10], "normal", "c3"), 96, 30, 0.52, 300) + d2
    inner += place(ch.hero_full(hero, False, "c3h"), 0, 100, 0.6, 200)
    inner += text(62, 96, "!!", 40, "#ffe27a", INK, 4, family=FONT_LATIN)
    pages.append(frame(inner, caps[2], ("#1b0b33", "#5a1a4a")))
    # 4: the vow
    inner = ('<path d="M150,120 L20,20 L60,120 L4,160 L80,150 L40,230 L150,170 L260,230 L220,150 L296,160 L240,120 '
             'L280,20 Z" fill="#ff9a3d" opacity="0.5"/>')
    inner += place(ch.hero_full(hero, False, "c4"), 50, 20, 1.0, 200)
    pages.append(frame(inner, caps[3], ("#7a1a1a", "#ffb347")))
    # 5: the awakening
    # the power bursts out of him: rays, a white flash, a shock ring, the demon form in fire
    import math
    rays = ""
    for k in range(16):
        a0, a1 = math.radians(k * 22.5 - 4), math.radians(k * 22.5 + 4)
        rays += '<path d="M150,120 L%.1f,%.1f L%.1f,%.1f Z" fill="%s"/>' % (
            150 + 260 * math.cos(a0), 120 + 260 * math.sin(a0), 150 + 260 * math.cos(a1), 120 + 260 * math.sin(a1),
            "#fff36b" if k % 2 else "#ff9a2e")
    inner = rays
    inner += '<circle cx="150" cy="120" r="86" fill="#fff6b0" opacity="0.8"/>'
    inner += ('<circle cx="150" cy="120" r="118" fill="none" stroke="%s" stroke-width="12"/>'
              '<circle cx="150" cy="120" r="118" fill="none" stroke="#ffb02e" stroke-width="7"/>' % INK)
    inner += place(ch.hero_full(hero, True, "c5"), 72, 50, 0.78, 200)
    pages.append(frame(inner, caps[4], ("#2a0a1a", "#c7172a")))
    # 6: off into the sky
    inner = ""
    for k in range(9):
        inner += '<path d="M%s,%s L%s,%s" stroke="#fff" stroke-width="3" opacity="0.6"/>' % (10 + k * 8, 40 + k * 22, 70 + k * 8, 40 + k * 22)
    for k, b in enumerate(BOSSES[:6]):
        inner += place(ch.boss_full(b, "normal", "c6%d" % k), 200 + (k % 2) * 40, 20 + k * 30, 0.2, 300)
    inner += place(ch.hero_full(hero, True, "c6h"), 40, 52, 0.62, 200)
    pages.append(frame(inner, caps[5], ("#0b0a2a", "#4a2f7a")))
    for i, (o, d) in enumerate(pages, 1):
        add("data/ui/img/manhua_%d.png" % i, W, H, o, d)


# ------------------------------------------------------------ run

def _run(task):
    rel, svg, w, h, crop = task
    img = render(svg, w, h)
    box = None
    if isinstance(crop, tuple):
        img = img.crop(crop)
        crop = False
    if crop:
        box = img.getchannel("A").point(lambda a: 255 if a > 6 else 0).getbbox() or (0, 0, 1, 1)
        box = (max(0, box[0] - 1), max(0, box[1] - 1), min(w, box[2] + 1), min(h, box[3] + 1))
        img = img.crop(box)
    save(img, rel)
    return rel, w, h, box


def main():
    battlefields()
    actors()
    pickups()
    hud_and_rows()
    ui_pictures()
    fx.effects(add)
    seen = set()
    for t in TASKS:
        assert t[0] not in seen, t[0]
        seen.add(t[0])
    with Pool(min(12, os.cpu_count() or 2)) as pool:
        results = pool.map(_run, TASKS, chunksize=1)
    crops = {rel: {"canvas": [w, h], "box": list(box)} for rel, w, h, box in results if box}
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "assets")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "crops.json"), "w") as f:
        json.dump(crops, f, indent=1, sort_keys=True)
    print("pictures: %d files" % len(results), file=sys.stderr)


if __name__ == "__main__":
    main()
