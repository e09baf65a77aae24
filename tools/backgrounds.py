"""The three battlefields (far sky, near scenery, a ground strip that tiles
side by side) and the scrolling logo backdrop. Scenery is scattered with a
seeded generator so every build draws the same picture."""
import random

from piclib import lin_grad, rad_grad, shade, BLUR

W, H = 640, 960
GROUND_H = 160

FIELDS = {
    1: dict(sky=["#1c0822", "#43122f", "#b3401c", "#ffb347"], far="#4a1020", near="#1e0710",
            ground="#3a1a1a", top="#6b2a1a", accent="#ff7a1f", moon="#ffd27a", kind="lava"),
    2: dict(sky=["#0b0a2a", "#231a55", "#4a2f7a", "#8a5aa8"], far="#2a2250", near="#120e2a",
            ground="#2a2440", top="#4a6b3a", accent="#9dff9a", moon="#f2f0ff", kind="night"),
    3: dict(sky=["#0a2a4a", "#1f6a8f", "#6fc0d6", "#d6f5ff"], far="#5a8fb3", near="#2a5a7a",
            ground="#cfe8f5", top="#ffffff", accent="#7df9ff", moon="#ffffff", kind="ice"),
}


def _ridge(rng, base, amp, n, period=W, jag=False):
    """A closed silhouette path across [0, period] with bumps, floor at 960."""
    xs = [i * period / n for i in range(n + 1)]
    pts = []
    for i, x in enumerate(xs):
        y = base - rng.uniform(0.3, 1.0) * amp
        pts.append((x, y))
    pts[-1] = (pts[-1][0], pts[0][1])
    d = "M0,%s " % H
    for i, (x, y) in enumerate(pts):
        if jag or i == 0:
            d += "L%.1f,%.1f " % (x, y)
        else:
            px, py = pts[i - 1]
            d += "Q%.1f,%.1f %.1f,%.1f " % ((px + x) / 2, min(py, y) - amp * 0.2, x, y)
    d += "L%s,%s Z" % (period, H)
    return d


def far(fid):
    f = FIELDS[fid]
    rng = random.Random(100 + fid)
    defs = lin_grad("sky", [(0, f["sky"][0]), (0.45, f["sky"][1]), (0.8, f["sky"][2]), (1, f["sky"][3])])
    defs += rad_grad("moon", [(0, f["moon"], 1), (0.5, f["moon"], 0.35), (1, f["moon"], 0)])
    defs += BLUR("soft", 6)
    o = '<rect width="%s" height="%s" fill="url(#sky)"/>' % (W, H)
    if f["kind"] in ("night", "ice"):
        for _ in range(90):
            o += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff" opacity="%.2f"/>' % (
                rng.uniform(0, W), rng.uniform(0, H * 0.55), rng.uniform(0.8, 2.4), rng.uniform(0.3, 0.9))
    if f["kind"] == "ice":
        o += ('<path d="M-20,260 C140,180 300,320 460,220 C560,160 620,200 680,170 L680,240 C600,260 520,230 '
              '440,300 C300,380 160,250 -20,330 Z" fill="#7dffd6" opacity="0.28" filter="url(#soft)"/>')
        o += ('<path d="M-20,360 C160,300 320,420 500,320 L680,300 L680,350 C520,380 320,470 -20,410 Z" '
              'fill="#b37dff" opacity="0.2" filter="url(#soft)"/>')
    mx, my = (470, 230) if fid != 1 else (470, 150)
    o += '<circle cx="%s" cy="%s" r="150" fill="url(#moon)"/>' % (mx, my)
    o += '<circle cx="%s" cy="%s" r="58" fill="%s" opacity="0.95"/>' % (mx, my, f["moon"])
    if f["kind"] == "night":
        o += '<circle cx="%s" cy="%s" r="12" fill="#d9d4f0"/><circle cx="%s" cy="%s" r="8" fill="#d9d4f0"/>' % (
            mx - 18, my - 10, mx + 20, my + 16)
    # distant range
    o += '<path d="%s" fill="%s" opacity="0.75"/>' % (_ridge(rng, 650, 160, 7, jag=f["kind"] != "night"), shade(f["far"], 0.1))
    if f["kind"] == "lava":
        for x in (180, 470):
            o += ('<path d="M%s,760 L%s,470 L%s,470 L%s,760 Z" fill="%s"/>' % (x - 150, x - 26, x + 26, x + 150, f["far"]))
            o += ('<ellipse cx="%s" cy="468" rx="40" ry="14" fill="#ffb347" opacity="0.8" filter="url(#soft)"/>' % x)
            # lava spills over the crater's lips and runs down both flanks of the cone, so
            # it follows the slopes instead of hanging straight down behind the actors
            for side, (mx, my, ex, ey) in ((-1, (x - 64, 600, x - 118, 742)), (1, (x + 46, 590, x + 98, 746))):
                lip = x + side * 18
                flow = ("M%s,472 C%s,520 %s,%s %s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,474 Z"
                        % (lip - 6, lip + side * 4, mx - 8, my - 30, mx - 8, my, mx - 14, my + 50, ex - 12, ey - 30,
                           ex - 16, ey, ex + 16, ey, ex + 10, ey - 34, mx + 14, my + 40, mx + 10, my,
                           mx + 10, my - 34, lip + 10, 520, lip + 8))
                o += '<path d="%s" fill="#ff7a1f" opacity="0.6" filter="url(#soft)"/>' % flow
                o += '<path d="%s" fill="#ff8a24" stroke="#2a0608" stroke-width="2"/>' % flow
                o += ('<path d="M%s,480 C%s,540 %s,%s %s,%s" stroke="#ffe27a" stroke-width="3" fill="none" '
                      'stroke-linecap="round" opacity="0.9"/>' % (lip, lip + side * 4, mx, my - 10, (mx + ex) / 2, (my + ey) / 2))
            o += '<ellipse cx="%s" cy="758" rx="150" ry="16" fill="#ff7a1f" opacity="0.45" filter="url(#soft)"/>' % x
    o += '<path d="%s" fill="%s"/>' % (_ridge(rng, 760, 140, 9, jag=f["kind"] == "ice"), f["far"])
    # clouds
    for _ in range(5):
        cx, cy = rng.uniform(0, W), rng.uniform(80, 520)
        col = "#ffffff" if f["kind"] == "ice" else shade(f["sky"][2], 0.2)
        o += ('<g opacity="0.18" filter="url(#soft)"><ellipse cx="%.0f" cy="%.0f" rx="90" ry="22" fill="%s"/>'
              '<ellipse cx="%.0f" cy="%.0f" rx="50" ry="24" fill="%s"/></g>' % (cx, cy, col, cx + 30, cy - 14, col))
    return o, defs


def near(fid):
    f = FIELDS[fid]
    rng = random.Random(200 + fid)
    defs = BLUR("soft", 3)
    o = ""
    col = f["near"]
    if f["kind"] == "lava":
        o += '<path d="%s" fill="%s"/>' % (_ridge(rng, 830, 130, 11, jag=True), col)
        for _ in range(30):
            o += '<circle cx="%.0f" cy="%.0f" r="%.1f" fill="#ffb347" opacity="%.2f"/>' % (
                rng.uniform(0, W), rng.uniform(300, 860), rng.uniform(1.5, 4), rng.uniform(0.4, 0.9))
        for x in (90, 560):
            o += '<path d="M%s,960 L%s,700 L%s,760 L%s,640 L%s,960 Z" fill="%s"/>' % (x - 40, x - 20, x, x + 14, x + 40, shade(col, 0.1))
    elif f["kind"] == "night":
        o += '<path d="%s" fill="%s"/>' % (_ridge(rng, 860, 70, 8), col)
        # a far castle and bare trees
        o += ('<path d="M380,800 L380,690 L400,690 L400,660 L392,660 L410,630 L428,660 L420,660 L420,690 L450,690 '
              'L450,720 L470,720 L470,670 L462,670 L480,640 L498,670 L490,670 L490,800 Z" fill="%s"/>' % shade(col, 0.15))
        o += '<rect x="404" y="700" width="8" height="12" fill="#ffe27a"/><rect x="474" y="690" width="7" height="10" fill="#ffe27a"/>'
        for x, s in ((70, 1.0), (250, 0.8), (590, 1.1)):
            o += ('<g transform="translate(%s,880) scale(%s)" stroke="%s" stroke-linecap="round" fill="none">'
                  '<path d="M0,0 L0,-160" stroke-width="16"/><path d="M0,-90 L-40,-140 M0,-120 L36,-170 M-20,-115 L-36,-120 '
                  'M0,-150 L-16,-190 M20,-146 L44,-150" stroke-width="7"/></g>' % (x, s, col))
    else:
        o += '<path d="%s" fill="%s"/>' % (_ridge(rng, 840, 150, 7, jag=True), col)
        for x, h in ((120, 120), (300, 90), (520, 140)):
            o += ('<path d="M%s,840 L%s,%s L%s,840 Z" fill="#bff4ff" opacity="0.6"/>' % (x - 20, x, 840 - h, x + 20))
        for _ in range(40):
            o += '<circle cx="%.0f" cy="%.0f" r="%.1f" fill="#fff" opacity="%.2f"/>' % (
                rng.uniform(0, W), rng.uniform(100, 900), rng.uniform(1.5, 3.5), rng.uniform(0.5, 0.9))
    return o, defs


def ground(fid):
    """640 x 160, periodic in x: anything crossing an edge is drawn again one
    period over so the tiles meet without a seam."""
    f = FIELDS[fid]
    rng = random.Random(300 + fid)
    gw, gh = W, GROUND_H
    defs = lin_grad("gr", [(0, shade(f["ground"], 0.15)), (1, shade(f["ground"], -0.35))])
    # the body starts below the wave's deepest dip, so no flat edge shows above the top band
    o = '<rect x="0" y="44" width="%s" height="%s" fill="url(#gr)"/>' % (gw, gh)
    # top edge: a wave with whole periods across the tile
    import math
    pts = []
    for i in range(0, 65):
        x = i * 10
        y = 30 + 6 * math.sin(2 * math.pi * x / 160) + 3 * math.sin(2 * math.pi * x / 64)
        pts.append("%s,%.1f" % (x, y))
    o += '<path d="M0,60 L%s L640,60 Z" fill="%s"/>' % (" L".join(pts), f["top"])
    # the outline follows the wave only: legs down the tile's edges would show as seams
    o += '<path d="M%s" fill="none" stroke="#1a0a14" stroke-width="3" opacity="0.6"/>' % " L".join(pts)
    items = []
    for _ in range(14):
        items.append((rng.uniform(0, gw), rng.uniform(70, 150), rng.uniform(6, 18), rng.random()))
    for x, y, r, k in items:
        for dx in (-gw, 0, gw):
            xx = x + dx
            if xx + 40 < 0 or xx - 40 > gw:
                continue
            if f["kind"] == "lava":
                o += ('<path d="M%.1f,%.1f l%.1f,%.1f l%.1f,%.1f" stroke="#ff7a1f" stroke-width="3" fill="none" '
                      'opacity="0.85"/>' % (xx, y, r * 1.5, r * 0.6, r, -r * 0.8))
                o += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (xx + 20, y + 6, r, r * 0.5, shade(f["ground"], -0.2))
            elif f["kind"] == "night":
                o += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (xx, y, r * 1.4, r * 0.7, shade(f["ground"], 0.12))
                if k < 0.35:
                    o += ('<path d="M%.1f,34 l4,-14 l4,14 M%.1f,34 l3,-10 l3,10" stroke="%s" stroke-width="3" fill="none"/>'
                          % (xx, xx + 10, f["top"]))
            else:
                o += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" opacity="0.6"/>' % (xx, y, r * 1.6, r * 0.5)
                if k < 0.3:
                    o += '<path d="M%.1f,44 L%.1f,10 L%.1f,44 Z" fill="#9be8ff" stroke="#2a5a7a" stroke-width="2"/>' % (xx - 8, xx, xx + 8)
    return o, defs


def logo_backdrop():
    """640 x 1024, periodic in y, scrolling downwards behind the maker's logo."""
    rng = random.Random(7)
    lw, lh = 640, 1024
    defs = lin_grad("lb", [(0, "#1b0b33"), (0.5, "#3a1560"), (1, "#1b0b33")])
    defs += BLUR("soft", 10)
    # the gradient repeats too, for the margin the picture is drawn with
    o = "".join('<rect y="%s" width="%s" height="%s" fill="url(#lb)"/>' % (dy, lw, lh) for dy in (-lh, 0, lh))
    for _ in range(120):
        x, y, r, a = rng.uniform(0, lw), rng.uniform(0, lh), rng.uniform(0.8, 2.6), rng.uniform(0.3, 0.9)
        for dy in (-lh, 0, lh):
            if -260 < y + dy < lh + 260:
                o += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff" opacity="%.2f"/>' % (x, y + dy, r, a)
    for _ in range(7):
        x, y = rng.uniform(0, lw), rng.uniform(0, lh)
        col = rng.choice(["#ff5a9a", "#7d5aff", "#ff9a3d"])
        for dy in (-lh, 0, lh):
            if -460 < y + dy < lh + 460:
                o += '<ellipse cx="%.0f" cy="%.0f" rx="160" ry="70" fill="%s" opacity="0.22" filter="url(#soft)"/>' % (x, y + dy, col)
    return o, defs
