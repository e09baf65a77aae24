"""Parametric cartoon drawings of the demon heroes and the bosses, as SVG
fragments. Heroes face right in a 200 x 200 box, bosses face left in a
300 x 300 box; each drawing is split into the parts the armatures move."""
from piclib import shade, hue_shift, rad_grad, lin_grad

INK = "#2a1030"
SW = 3.2


def _st(w=SW):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (INK, w)


# the heroes are drawn in hero_art.py
from hero_art import hero_full, hero_parts, HERO_MARGIN  # noqa: E402,F401


# ---------------------------------------------------------------- bosses

def boss_eyes(eyes, mood, col="#fff", pupil=INK):
    """eyes: list of (cx, cy, r). Bosses look left, towards the hero."""
    out = ""
    for cx, cy, r in eyes:
        if mood == "hit":
            out += ('<path d="M%s,%s L%s,%s L%s,%s" fill="none" %s/>' %
                    (cx + r * 0.7, cy - r * 0.7, cx - r * 0.5, cy, cx + r * 0.7, cy + r * 0.7, _st(5)))
            continue
        rr = r * (1.2 if mood == "fear" else 1.0)
        out += '<circle cx="%s" cy="%s" r="%s" fill="%s" %s/>' % (cx, cy, rr, col, _st())
        pr = r * (0.28 if mood == "fear" else 0.5)
        px = cx - (r * 0.1 if mood == "fear" else r * 0.35)
        out += '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (px, cy + r * 0.05, pr, pupil)
        out += '<circle cx="%s" cy="%s" r="%s" fill="#fff"/>' % (px - pr * 0.35, cy - pr * 0.4, pr * 0.35)
        if mood == "normal":
            out += ('<path d="M%s,%s L%s,%s" %s/>' %
                    (cx - r * 1.1, cy - r * 1.2, cx + r * 0.9, cy - r * 0.8, _st(6)))
    return out


def boss_mouth(x, y, w, mood, teeth=True):
    if mood == "fear":
        return ('<path d="M%s,%s q%s,-10 %s,0 q%s,10 %s,0 q%s,-10 %s,0" fill="none" %s/>'
                % (x - w / 2, y, w / 6, w / 3, w / 6, w / 3, w / 6, w / 3, _st(4)))
    if mood == "hit":
        return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#5a0a14" %s/>' % (x, y, w * 0.3, w * 0.25, _st())
    out = ('<path d="M%s,%s Q%s,%s %s,%s Z" fill="#5a0a14" %s/>' %
           (x - w / 2, y - 4, x, y + w * 0.5, x + w / 2, y - 4, _st()))
    if teeth:
        out += ('<path d="M%s,%s l6,12 l6,-12 M%s,%s l6,12 l6,-12" fill="#fff" stroke="%s" stroke-width="1.5"/>'
                % (x - w / 2 + 6, y - 3, x + w / 2 - 18, y - 3, INK))
    return out


def _sweat(mood, x, y):
    if mood != "fear":
        return ""
    return ('<path d="M%s,%s c-6,10 -8,16 0,18 c8,-2 6,-8 0,-18 z" fill="#9be8ff" %s/>' % (x, y, _st(2)))


def _grad(uid, c):
    return rad_grad(uid, [(0, shade(c, 0.4)), (0.65, c), (1, shade(c, -0.35))], 0.4, 0.35, 0.75)


def boss_full(b, mood="normal", uid="bo"):
    c, d = b["body"], b["dark"]
    sh = b["shape"]
    defs = _grad(uid + "g", c)
    F = 'fill="url(#%sg)" %s' % (uid, _st(4))
    o = ""
    if sh in NAMED_BOSSES:
        # each drawing is fitted inside the box with room for its outline, so no part is cut
        o += '<g transform="%s">%s</g>' % (BOSS_FIT.get(sh, ""), NAMED_BOSSES[sh](b, mood, F))
    elif sh == "slime":
        o += ('<path d="M40,250 C30,200 60,120 110,90 C130,50 170,50 180,80 C240,100 280,180 268,250 '
              'C200,266 110,266 40,250 Z" %s/>' % F)
        o += '<ellipse cx="130" cy="110" rx="22" ry="12" fill="#fff" opacity="0.5"/>'
        o += '<circle cx="220" cy="210" r="10" fill="%s" opacity="0.6"/><circle cx="240" cy="180" r="6" fill="%s" opacity="0.6"/>' % (d, d)
        o += boss_eyes([(115, 160, 22), (170, 150, 26)], mood)
        o += boss_mouth(140, 205, 60, mood)
        o += _sweat(mood, 210, 120)
    elif sh == "skull":
        o += ('<path d="M60,280 L90,170 L210,170 L250,280 Z" fill="%s" %s/>' % (d, _st(4)))
        o += '<path d="M150,40 L60,140 L240,140 Z" fill="%s" %s/>' % (c, _st(4))
        o += '<path d="M70,140 L230,140" stroke="#ffd23f" stroke-width="8"/>'
        o += ('<path d="M95,150 C95,110 205,110 205,150 L200,205 L180,212 L175,230 L125,230 L120,212 '
              'L100,205 Z" fill="#f2ecd9" %s/>' % _st(4))
        if mood == "hit":
            o += boss_eyes([(128, 168, 14), (174, 168, 14)], mood)
        else:
            k = 1.2 if mood == "fear" else 1.0
            o += ('<ellipse cx="128" cy="170" rx="%s" ry="%s" fill="%s"/><ellipse cx="174" cy="170" rx="%s" '
                  'ry="%s" fill="%s"/>' % (15 * k, 18 * k, INK, 15 * k, 18 * k, INK))
            o += ('<circle cx="126" cy="172" r="%s" fill="#d27dff"/><circle cx="172" cy="172" r="%s" fill="#d27dff"/>'
                  % (6 / k, 6 / k))
        o += '<path d="M140,200 L150,188 L160,200 Z" fill="%s"/>' % INK
        o += '<path d="M130,230 L130,218 M145,230 L145,218 M160,230 L160,218" stroke="%s" stroke-width="3"/>' % INK
        o += ('<path d="M50,200 L30,120" stroke="#8a5a2b" stroke-width="10" stroke-linecap="round"/>'
              '<circle cx="30" cy="112" r="16" fill="#d27dff" %s/>' % _st(3))
        o += _sweat(mood, 215, 150)
    elif sh == "bat":
        o += ('<path d="M150,150 C110,90 60,60 10,70 C30,90 26,110 30,130 C50,122 60,130 62,150 C80,140 '
              '96,150 100,170 Z" fill="%s" %s/>' % (d, _st(4)))
        o += ('<path d="M150,150 C190,90 240,60 290,70 C270,90 274,110 270,130 C250,122 240,130 238,150 '
              'C220,140 204,150 200,170 Z" fill="%s" %s/>' % (d, _st(4)))
        o += '<path d="M110,100 L100,50 L132,90 Z M190,100 L200,50 L168,90 Z" %s/>' % F
        o += '<ellipse cx="150" cy="160" rx="62" ry="70" %s/>' % F
        o += boss_eyes([(150, 145, 32)], mood, "#fff36b")
        o += boss_mouth(150, 200, 56, mood)
        o += _sweat(mood, 205, 110)
    elif sh == "golem":
        o += '<rect x="70" y="110" width="160" height="150" rx="26" %s/>' % F
        o += '<rect x="105" y="40" width="100" height="90" rx="18" %s/>' % F
        o += '<rect x="20" y="130" width="56" height="110" rx="22" fill="%s" %s/>' % (d, _st(4))
        o += '<rect x="224" y="130" width="56" height="110" rx="22" fill="%s" %s/>' % (d, _st(4))
        o += '<path d="M100,160 L130,190 L120,220 M200,150 L180,200" fill="none" stroke="%s" stroke-width="3"/>' % d
        o += '<path d="M110,200 Q150,230 190,200" fill="none" stroke="#ffb02e" stroke-width="6" opacity="0.8"/>'
        o += boss_eyes([(135, 82, 13), (178, 82, 13)], mood, "#ffb02e")
        o += boss_mouth(156, 112, 40, mood, False)
        o += _sweat(mood, 215, 50)
    elif sh == "octopus":
        for i, x in enumerate([44, 74, 104, 134, 166, 196, 226, 256]):
            o += ('<path d="M%s,170 C%s,220 %s,250 %s,280" fill="none" stroke="%s" stroke-width="26" '
                  'stroke-linecap="round"/><path d="M%s,170 C%s,220 %s,250 %s,280" fill="none" stroke="%s" '
                  'stroke-width="19" stroke-linecap="round"/>' % (x, x - 20 + i * 5, x + 10, x - 10, INK, x,
                                                                   x - 20 + i * 5, x + 10, x - 10, d))
        o += '<path d="M40,190 C30,60 270,60 260,190 Z" %s/>' % F
        o += '<circle cx="110" cy="100" r="10" fill="%s" opacity="0.5"/><circle cx="200" cy="90" r="14" fill="%s" opacity="0.5"/>' % (d, d)
        o += boss_eyes([(115, 140, 24), (185, 140, 24)], mood)
        o += boss_mouth(150, 178, 44, mood, False)
        o += _sweat(mood, 235, 100)
    elif sh == "pumpkin":
        o += '<path d="M150,60 C150,40 160,26 176,22" fill="none" stroke="#3f7a2a" stroke-width="12" stroke-linecap="round"/>'
        o += '<ellipse cx="100" cy="165" rx="70" ry="95" fill="%s" %s/>' % (d, _st(4))
        o += '<ellipse cx="200" cy="165" rx="70" ry="95" fill="%s" %s/>' % (d, _st(4))
        o += '<ellipse cx="150" cy="165" rx="80" ry="100" %s/>' % F
        o += '<path d="M88,40 L120,74 L150,50 L180,74 L212,40 L206,88 L94,88 Z" fill="#ffd23f" %s/>' % _st(3)
        if mood == "hit":
            o += boss_eyes([(115, 140, 18), (185, 140, 18)], mood)
        else:
            k = 1.25 if mood == "fear" else 1.0
            o += ('<path d="M%s,%s l%s,%s l%s,0 z M%s,%s l%s,%s l%s,0 z" fill="#ffe066" %s/>' %
                  (98, 150, 18 * k, -30 * k, 18 * k, 166, 150, 18 * k, -30 * k, 18 * k, _st(3)))
        o += ('<path d="M95,195 L115,210 L135,195 L150,212 L165,195 L185,210 L205,195 Q150,250 95,195 Z" '
              'fill="#ffe066" %s/>' % _st(3)) if mood == "normal" else boss_mouth(150, 205, 60, mood)
        o += _sweat(mood, 225, 110)
    elif sh == "dragon":
        o += '<path d="M190,140 C250,150 290,200 280,270 C240,250 200,240 170,230 Z" fill="%s" %s/>' % (d, _st(4))
        o += ('<path d="M200,120 L240,40 L225,110 Z M220,150 L280,90 L250,160 Z" fill="#e6fbff" %s/>' % _st(3))
        o += ('<path d="M240,200 C210,120 150,90 90,100 C50,108 20,130 18,160 C40,170 70,168 90,180 '
              'C100,220 150,250 240,230 Z" %s/>' % F)
        o += '<path d="M30,160 C60,156 80,160 92,176" fill="none" %s/>' % _st(3)
        o += '<circle cx="36" cy="140" r="4" fill="%s"/>' % INK
        o += ('<path d="M110,160 L120,150 L130,162 L140,152 L150,164 L160,154 L170,166" fill="none" '
              'stroke="#e6fbff" stroke-width="4"/>')
        o += boss_eyes([(118, 128, 16)], mood, "#fff36b")
        if mood == "normal":
            o += '<path d="M24,166 L34,180 L44,168 L54,182 L64,170" fill="#fff" stroke="%s" stroke-width="2"/>' % INK
        else:
            o += boss_mouth(50, 170, 36, mood, False)
        o += _sweat(mood, 170, 90)
    elif sh == "bee":
        o += ('<ellipse cx="175" cy="90" rx="60" ry="32" transform="rotate(-30 175 90)" fill="#bfefff" '
              'opacity="0.8" %s/><ellipse cx="215" cy="110" rx="50" ry="26" transform="rotate(-10 215 110)" '
              'fill="#bfefff" opacity="0.8" %s/>' % (_st(3), _st(3)))
        o += '<path d="M250,190 L292,210 L250,230 Z" fill="#9aa0a8" %s/>' % _st(3)
        o += '<ellipse cx="180" cy="200" rx="78" ry="56" %s/>' % F
        o += ('<path d="M150,148 C140,180 140,220 150,254 M190,146 C180,180 180,220 192,256 M228,160 '
              'C220,190 220,220 230,244" fill="none" stroke="%s" stroke-width="18"/>' % d)
        o += '<circle cx="95" cy="160" r="55" fill="#9aa0a8" %s/>' % _st(4)
        o += '<path d="M80,108 C70,80 60,70 50,64 M108,106 C112,80 120,66 132,58" fill="none" %s/>' % _st(4)
        o += '<circle cx="50" cy="62" r="7" fill="#ff5a1f" %s/><circle cx="132" cy="56" r="7" fill="#ff5a1f" %s/>' % (_st(2), _st(2))
        o += boss_eyes([(72, 150, 20), (118, 146, 18)], mood, "#ff5a1f", "#330a00")
        o += boss_mouth(92, 188, 34, mood, False)
        o += _sweat(mood, 150, 110)
    elif sh == "ghost":
        o += ('<path d="M60,150 C60,60 240,60 240,150 L240,260 L215,240 L190,265 L165,240 L140,265 L115,240 '
              'L90,265 L60,240 Z" fill="url(#%sg)" opacity="0.95" %s/>' % (uid, _st(4)))
        o += '<path d="M80,100 L220,100 L200,60 L160,70 L150,40 L140,70 L100,60 Z" fill="#2a2a33" %s/>' % _st(3)
        o += '<path d="M142,62 l8,-10 l8,10 l-8,8 z" fill="#fff"/>'
        o += '<path d="M50,180 C30,170 20,190 24,210" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"/>' % d
        if mood == "hit":
            o += boss_eyes([(120, 150, 16), (185, 150, 16)], mood)
        else:
            k = 1.25 if mood == "fear" else 1.0
            o += ('<ellipse cx="120" cy="150" rx="%s" ry="%s" fill="%s"/><ellipse cx="185" cy="150" rx="%s" '
                  'ry="%s" fill="%s"/><circle cx="115" cy="146" r="5" fill="#7dffd6"/><circle cx="180" cy="146" '
                  'r="5" fill="#7dffd6"/>' % (14 * k, 20 * k, INK, 14 * k, 20 * k, INK))
        o += boss_mouth(150, 200, 50, mood, False)
        o += _sweat(mood, 225, 120)
    elif sh == "mushroom":
        o += '<path d="M105,160 C100,210 95,250 90,270 L210,270 C205,250 200,210 195,160 Z" fill="#f2e6cc" %s/>' % _st(4)
        o += '<path d="M20,170 C20,60 280,60 280,170 C200,190 100,190 20,170 Z" %s/>' % F
        for x, y, r in [(80, 110, 18), (150, 80, 22), (220, 110, 18), (120, 150, 12), (190, 150, 14), (45, 150, 10), (255, 150, 10)]:
            o += '<circle cx="%s" cy="%s" r="%s" fill="#fff4e0" opacity="0.95"/>' % (x, y, r)
        o += boss_eyes([(128, 215, 16), (172, 215, 16)], mood)
        o += boss_mouth(150, 248, 36, mood, False)
        o += _sweat(mood, 215, 200)
    else:  # eyeking
        # the lord of chaos: a storm of dark spikes behind him, lit at the rim
        import math
        pts = []
        for k in range(28):
            a = math.radians(k * 360 / 28.0)
            r = 140 if k % 2 == 0 else 102 + (k % 4) * 6
            pts.append("%.1f,%.1f" % (150 + r * math.cos(a), 158 + r * 0.98 * math.sin(a)))
        o += '<path d="M%s Z" fill="none" stroke="#ff7df0" stroke-width="10" stroke-linejoin="round"/>' % " L".join(pts)
        o += '<path d="M%s Z" fill="#3a0850" %s/>' % (" L".join(pts), _st(4))
        o += '<circle cx="150" cy="158" r="112" fill="#6a1a8a" opacity="0.6"/>'
        for i, a in enumerate([-70, -35, 0, 35, 70, 110, 145, 180, 215, 250]):
            o += ('<g transform="rotate(%s 150 160)"><path d="M150,160 C190,150 220,168 262,160" fill="none" '
                  'stroke="%s" stroke-width="18" stroke-linecap="round"/><path d="M150,160 C190,150 220,168 262,160" '
                  'fill="none" stroke="%s" stroke-width="11" stroke-linecap="round"/></g>' % (a, INK, d))
        o += '<circle cx="150" cy="160" r="92" %s/>' % F
        o += '<path d="M92,86 L100,40 L124,72 L150,30 L176,72 L200,40 L208,86 Z" fill="#ffd23f" %s/>' % _st(3)
        o += '<circle cx="150" cy="60" r="7" fill="#3dd6ff"/>'
        if mood == "hit":
            o += boss_eyes([(150, 150, 40)], mood)
        else:
            k = 1.15 if mood == "fear" else 1.0
            o += '<ellipse cx="150" cy="150" rx="%s" ry="%s" fill="#fff7e0" %s/>' % (52 * k, 40 * k, _st(4))
            o += '<circle cx="%s" cy="150" r="%s" fill="#ff3d3d"/>' % (138 if mood == "normal" else 150, 24 / k)
            o += '<ellipse cx="%s" cy="150" rx="%s" ry="%s" fill="%s"/>' % (138 if mood == "normal" else 150, 6 / k, 18 / k, INK)
            if mood == "normal":
                o += '<path d="M92,108 L208,124" %s/>' % _st(8)
        o += boss_mouth(150, 212, 60, mood)
        o += _sweat(mood, 225, 110)
    return "<defs>%s</defs>%s" % (defs, o)


# Every enemy bullet shares one warning look: an acid-green core, hot at its centre, in a
# thick ink outline. On a pale sky the outline carries it, on dark slopes the core; no
# pickup is green, and nothing on the ice field (snow, stars, sky) is.
WARN_CORE = "#e4ff96"
WARN_MID = "#a6ff2e"
WARN_EDGE = "#46b512"
WARN_HALO = "#b6ff3a"


def warning_defs(uid, cx=0.45, cy=0.42, r=0.62):
    return (rad_grad(uid + "bd", [(0, WARN_CORE), (0.45, WARN_MID), (1, WARN_EDGE)], cx, cy, r) +
            rad_grad(uid + "gl", [(0, WARN_HALO, 0.45), (0.6, WARN_HALO, 0.25), (1, WARN_HALO, 0)]))


BULLET_SHAPES = {
    # directional shapes point along +x: the game turns bullets to their flight direction
    "rock": "M7,17 L15,7 L27,8 L34,17 L31,29 L20,34 L9,29 Z",
    "drop": "M35,20 C27,12 22,8 15,8 C9,8 5,13 5,20 C5,27 9,32 15,32 C22,32 27,28 35,20 Z",
    "bone": ("M13,16.5 L27,16.5 C27,11 34,10 34,14.5 C37,15.5 37,19 35,20 C37,21 37,24.5 34,25.5 C34,30 27,29 27,23.5 "
             "L13,23.5 C13,29 6,30 6,25.5 C3,24.5 3,21 5,20 C3,19 3,15.5 6,14.5 C6,10 13,11 13,16.5 Z"),
    "feather": "M36,20 C30,12 22,6 8,7 C12,11 10,13 5,14 C10,17 10,19 4,21 C10,23 10,26 6,29 C20,33 30,28 36,20 Z",
    "shard": "M37,20 L22,10 L5,15 L11,20 L5,25 L22,30 Z",
    "bolt": "M37,18 L22,6 L21,14 L4,10 L16,22 L8,24 L24,34 L23,25 Z",
    "leaf": "M37,20 C28,8 14,6 4,20 C14,34 28,32 37,20 Z",
    # three swirling lobes: the octopus's ink spins, and a round blot would hide it
    "ink": ("M20,4 C27,4 28,12 24,15 C30,12 37,17 34,24 C32,29 26,28 24,24 C26,31 20,37 14,33 "
            "C9,30 12,24 16,23 C9,24 3,18 7,12 C10,8 16,10 17,14 C15,8 15,4 20,4 Z"),
    "gear": ("M17,4 L23,4 L24,9 L28,11 L32,8 L36,12 L33,16 L35,20 L36,23 L31,25 L29,29 L32,33 L28,36 "
             "L24,33 L20,35 L17,35 L16,31 L12,29 L8,32 L4,28 L7,24 L5,20 L5,17 L9,15 L11,11 L8,7 L12,4 L16,7 Z"),
    "bubble": "M20,5 C29,5 35,11 35,20 C35,29 29,35 20,35 C11,35 5,29 5,20 C5,11 11,5 20,5 Z",
    "seed": "M37,20 C32,13 24,11 16,12 C8,13 4,17 4,20 C4,23 8,27 16,28 C24,29 32,27 37,20 Z",
    "breath": ("M35,20 C34,28 26,33 16,31 C20,28 18,26 12,27 C16,24 14,22 6,22 C12,19 12,17 4,14 "
               "C14,13 16,11 12,8 C22,7 34,10 35,20 Z"),
    "fireball": "M36,20 C36,27 31,32 24,32 C16,32 11,28 6,30 C9,26 8,24 5,22 C9,20 9,18 6,14 C10,15 15,8 24,8 C31,8 37,13 37,20 Z",
    "star": "M20,3 L25,14 L37,15 L28,23 L31,36 L20,29 L9,36 L12,23 L3,15 L15,14 Z",
}


def boss_bullet(b, uid="bb"):
    """A bullet in a 40 x 40 box: warning-green core, ink outline, faint halo."""
    s = b["bshape"]
    d = BULLET_SHAPES[s]
    # the game uses a power bullet's picture as its hit box: the shape fills the box, with
    # only a thin halo outside the ink, so what the player sees is what can hit
    o = '<circle cx="20" cy="20" r="19.5" fill="url(#%sgl)"/><g>' % uid
    o += '<path d="%s" fill="url(#%sbd)" stroke="%s" stroke-width="3.4" stroke-linejoin="round"/>' % (d, uid, INK)
    if s == "gear":
        o += '<circle cx="20" cy="20" r="4.5" fill="%s"/>' % INK
    elif s == "ink":
        o += '<circle cx="20" cy="19" r="3" fill="%s"/><circle cx="13" cy="14" r="1.8" fill="#f4ffc8"/>' % INK
    elif s == "bubble":
        o += ('<ellipse cx="14" cy="14" rx="5" ry="3.4" transform="rotate(-35 14 14)" fill="#f4ffc8"/>'
              '<circle cx="26" cy="27" r="2" fill="#f4ffc8"/>')
    elif s == "seed":
        o += '<path d="M10,20 C18,17 26,17 34,20" fill="none" stroke="%s" stroke-width="1.8"/>' % INK
    elif s in ("drop", "fireball", "leaf", "breath"):
        o += '<ellipse cx="16" cy="17" rx="4" ry="2.6" fill="#f4ffc8"/>'
    return "<defs>%s</defs>%s</g>" % (warning_defs(uid), o)


def common_bullet(uid="bz"):
    """The plain volley bullet, 28 points: the same warning look on a round orb."""
    return ('<defs>%s</defs><circle cx="14" cy="14" r="13.8" fill="url(#%sgl)"/>'
            '<circle cx="14" cy="14" r="8.6" fill="url(#%sbd)" stroke="%s" stroke-width="2.8"/>'
            '<ellipse cx="11.5" cy="11" rx="2.6" ry="1.8" fill="#f4ffc8"/>' % (warning_defs(uid), uid, uid, INK))


# ---------------------------------------------------------------- bosses true to their names

def _fl(c):
    return 'fill="%s" %s' % (c, _st(4))


def _flame(x, y, s, rot=0, col="#ffb02e", core="#fff36b"):
    """A small outlined flame tongue, base at (x, y), pointing up before rotation."""
    return ('<g transform="translate(%s,%s) rotate(%s) scale(%s)"><path d="M0,0 C-12,-4 -14,-20 -6,-30 '
            'C-6,-22 -2,-20 0,-26 C2,-34 0,-42 -4,-48 C10,-42 16,-26 12,-12 C16,-16 16,-22 14,-26 '
            'C22,-16 16,0 0,0 Z" fill="%s" %s/><path d="M1,-4 C-6,-6 -6,-14 -2,-18 C0,-14 4,-16 4,-20 '
            'C8,-14 8,-6 1,-4 Z" fill="%s"/></g>' % (x, y, rot, s, col, _st(2.5 / s), core))


def boss_toad(b, mood, F):
    c, d = b["body"], b["dark"]
    o = '<ellipse cx="150" cy="276" rx="132" ry="16" fill="#3f7a2a" %s/>' % _st(3)  # lily pad
    o += '<path d="M150,276 L196,262" %s/>' % _st(3)
    o += '<ellipse cx="62" cy="236" rx="44" ry="34" %s/><ellipse cx="238" cy="236" rx="44" ry="34" %s/>' % (F, F)
    o += ('<path d="M20,196 C14,112 70,86 100,96 C112,70 140,66 150,88 C160,66 196,70 204,96 '
          'C236,88 290,112 282,196 C278,248 224,266 150,266 C76,266 24,248 20,196 Z" %s/>' % F)
    o += '<ellipse cx="150" cy="226" rx="84" ry="38" fill="%s"/>' % shade(c, 0.55)
    for x, y, r in ((222, 132, 9), (248, 160, 7), (238, 196, 6), (70, 140, 7), (206, 112, 5)):
        o += '<circle cx="%s" cy="%s" r="%s" fill="%s" %s/>' % (x, y, r, d, _st(2))
    # the king's crown sits between the eye bumps
    o += ('<path d="M122,76 L116,40 L134,56 L150,30 L166,56 L184,40 L178,76 Z" fill="#ffd23f" %s/>'
          '<circle cx="150" cy="62" r="5" fill="#9dff5c" %s/>' % (_st(3), _st(1.5)))
    o += boss_eyes([(104, 110, 22), (192, 106, 22)], mood, "#fff36b")
    if mood == "normal":
        o += ('<path d="M44,176 C90,206 200,206 256,170 C214,222 92,226 44,176 Z" fill="#5a0a14" %s/>'
              '<path d="M110,204 C120,230 170,232 176,206 Z" fill="#ff6f91" %s/>' % (_st(4), _st(2.5)))
    else:
        o += boss_mouth(150, 190, 90, mood, False)
    o += '<ellipse cx="150" cy="236" rx="52" ry="14" fill="#fff" opacity="0.25"/>'
    o += '<ellipse cx="78" cy="266" rx="30" ry="12" %s/><ellipse cx="222" cy="266" rx="30" ry="12" %s/>' % (F, F)
    o += _sweat(mood, 236, 70)
    return o


def boss_bone_wyvern(b, mood, F):
    c, d = b["body"], b["dark"]
    bone = 'fill="%s" %s' % (c, _st(3.5))
    memb = 'fill="#4a2a5a" opacity="0.92" %s' % _st(3)
    o = ""
    # far wing: bony fingers and a tattered membrane
    o += ('<path d="M176,128 L236,24 L250,70 L286,48 L272,104 L292,120 L246,150 Z" %s/>' % memb)
    o += ('<path d="M176,128 L236,24 M200,120 L286,48 M214,136 L292,120" fill="none" stroke="%s" '
          'stroke-width="7" stroke-linecap="round"/><path d="M176,128 L236,24 M200,120 L286,48 M214,136 L292,120" '
          'fill="none" stroke="%s" stroke-width="3.5" stroke-linecap="round"/>' % (INK, c))
    # tail of vertebrae
    for k in range(7):
        x, y = 220 + k * 11, 210 + k * 9 - k * k * 0.6
        o += '<circle cx="%.1f" cy="%.1f" r="%.1f" %s/>' % (x, y, 10 - k, bone)
    o += '<path d="M294,238 L286,254 L276,240 Z" %s/>' % bone
    # legs
    o += '<path d="M168,214 L160,262 L142,270 M206,214 L214,260 L232,268" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"/>' % INK
    o += '<path d="M168,214 L160,262 L142,270 M206,214 L214,260 L232,268" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % c
    # ribcage: dark hollow, pale ribs
    o += '<ellipse cx="190" cy="184" rx="52" ry="40" fill="%s" %s/>' % (d, _st(4))
    for k in range(5):
        x = 158 + k * 16
        o += ('<path d="M%s,148 C%s,170 %s,200 %s,222" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>'
              '<path d="M%s,148 C%s,170 %s,200 %s,222" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
              % (x, x - 10, x - 8, x + 2, INK, x, x - 10, x - 8, x + 2, c))
    o += '<path d="M140,150 C170,140 210,140 246,160" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"/>' % INK
    o += '<path d="M140,150 C170,140 210,140 246,160" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % c
    # neck vertebrae up to the skull
    for k in range(5):
        x, y = 140 - k * 12, 146 - k * 10
        o += '<circle cx="%s" cy="%s" r="%s" %s/>' % (x, y, 11 - k * 0.5, bone)
    # near wing over the body
    o += ('<path d="M190,140 L140,18 L176,56 L188,10 L208,70 L246,40 L232,112 Z" %s/>' % memb)
    o += ('<path d="M190,140 L140,18 M190,140 L188,10 M190,140 L246,40" fill="none" stroke="%s" stroke-width="8" '
          'stroke-linecap="round"/><path d="M190,140 L140,18 M190,140 L188,10 M190,140 L246,40" fill="none" '
          'stroke="%s" stroke-width="4" stroke-linecap="round"/>' % (INK, c))
    # the skull, looking left, horns swept back
    o += '<path d="M96,76 L132,50 L120,78 Z M108,72 L150,58 L130,86 Z" %s/>' % bone
    o += ('<path d="M24,104 C26,86 52,72 84,70 C106,68 124,80 126,98 C128,116 112,124 96,124 L60,124 '
          'C44,124 26,118 24,104 Z" %s/>' % bone)
    o += '<ellipse cx="38" cy="98" rx="4" ry="3" fill="%s"/>' % INK
    if mood == "normal":
        o += ('<path d="M30,118 C50,146 80,150 104,132 L96,124 L60,124 Z" %s/>'
              '<path d="M40,122 l4,8 l4,-8 m6,0 l4,9 l4,-9 m6,0 l4,9 l4,-9" fill="#fff" stroke="%s" stroke-width="1.5"/>'
              % (bone, INK))
    else:
        o += boss_mouth(70, 132, 40, mood, False)
    o += '<ellipse cx="88" cy="96" rx="16" ry="13" fill="%s"/>' % INK
    o += boss_eyes([(88, 96, 10)], mood, "#7dffd6")
    o += _sweat(mood, 126, 60)
    return o


def boss_griffin(b, mood, F):
    c, d = b["body"], b["dark"]
    gold = "#ffc94a"
    o = ""
    # the far wing, burning at its tips
    wing = ("M178,128 C196,70 238,28 292,14 C280,34 288,42 276,56 C290,60 284,74 268,82 "
            "C282,90 272,104 256,106 C266,118 250,128 236,126 Z")
    o += '<path d="%s" fill="%s" %s/>' % (wing, d, _st(4))
    for x, y, r in ((290, 14, 20), (278, 56, 40), (270, 82, 50)):
        o += _flame(x, y + 8, 0.7, r)
    # tail with a burning tuft
    o += '<path d="M240,214 C276,210 286,180 278,150" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"/>' % INK
    o += '<path d="M240,214 C276,210 286,180 278,150" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % c
    o += _flame(278, 160, 0.9, 10)
    # the lion body and its paws
    o += '<rect x="208" y="214" width="26" height="54" rx="12" %s/>' % _fl(d)
    o += '<path d="M104,206 C104,168 160,150 210,156 C252,160 262,200 244,232 C226,252 140,256 116,240 Z" %s/>' % F
    o += '<rect x="230" y="218" width="26" height="52" rx="12" %s/>' % F
    o += '<path d="M118,230 L108,268 L132,268 L138,238 Z" %s/>' % F
    o += '<path d="M150,236 L146,270 L172,270 L172,240 Z" %s/>' % F
    o += '<path d="M102,270 l6,-8 l6,8 l6,-8 l6,8 M142,272 l6,-8 l6,8 l6,-8 l6,8" fill="none" %s/>' % _st(2.5)
    # the near wing raised high
    wing2 = ("M170,150 C150,90 160,40 198,8 C200,30 212,34 218,24 C226,44 240,44 250,36 C252,60 262,68 274,66 "
             "C262,92 240,110 214,122 Z")
    o += '<path d="%s" fill="%s" %s/>' % (wing2, c, _st(4))
    o += ('<path d="M176,136 C180,100 190,70 206,46 M192,128 C204,100 220,78 240,64 M204,124 C224,108 244,96 262,86" '
          'fill="none" stroke="%s" stroke-width="3" opacity="0.7"/>' % d)
    for x, y, r in ((198, 10, -10), (218, 26, 0), (250, 38, 20), (274, 68, 40)):
        o += _flame(x, y + 6, 0.6, r)
    # the eagle head: golden feathers, a crest of flame, a hooked beak pointing left
    o += ('<path d="M70,150 C60,110 80,64 120,58 C156,54 180,82 176,118 C172,150 150,178 120,186 '
          'C96,186 76,172 70,150 Z" fill="%s" %s/>' % (gold, _st(4)))
    for x, y, r in ((122, 60, -20), (146, 62, 10), (166, 78, 40)):
        o += _flame(x, y + 4, 0.8, r, "#ff7a1f")
    o += '<path d="M110,170 L120,190 L134,172 L146,192 L156,170" fill="%s" %s/>' % (gold, _st(3))
    o += ('<path d="M80,110 C56,104 30,112 20,132 C30,130 40,134 44,142 C52,136 66,134 78,138 Z" fill="#ffd23f" %s/>'
          '<path d="M20,132 C22,146 30,152 38,150" fill="none" %s/>' % (_st(3.5), _st(3)))
    o += boss_eyes([(104, 106, 15)], mood, "#fff36b")
    if mood != "normal":
        o += boss_mouth(56, 150, 26, mood, False)
    o += _sweat(mood, 170, 60)
    return o


def boss_frost_giant(b, mood, F):
    c, d = b["body"], b["dark"]
    ice = 'fill="#e6fbff" %s' % _st(3)
    o = ""
    # shoulders armoured in ice
    o += '<path d="M46,150 L30,96 L64,130 L70,86 L92,132 Z M254,150 L270,96 L236,130 L230,86 L208,132 Z" %s/>' % ice
    # arms and fists
    o += '<path d="M64,150 C34,170 22,210 30,240" fill="none" stroke="%s" stroke-width="40" stroke-linecap="round"/>' % INK
    o += '<path d="M64,150 C34,170 22,210 30,240" fill="none" stroke="%s" stroke-width="32" stroke-linecap="round"/>' % d
    o += '<path d="M236,150 C266,170 278,210 270,240" fill="none" stroke="%s" stroke-width="40" stroke-linecap="round"/>' % INK
    o += '<path d="M236,150 C266,170 278,210 270,240" fill="none" stroke="%s" stroke-width="32" stroke-linecap="round"/>' % d
    # the huge body
    o += '<path d="M52,150 C60,126 240,126 248,150 L226,270 C190,288 110,288 74,270 Z" %s/>' % F
    o += '<path d="M86,252 L214,252" stroke="%s" stroke-width="14"/>' % d
    o += '<rect x="136" y="244" width="28" height="18" rx="4" fill="#e6fbff" %s/>' % _st(3)
    o += '<circle cx="30" cy="244" r="30" %s/><circle cx="270" cy="244" r="30" %s/>' % (F, F)
    o += '<path d="M16,236 L44,236 M18,250 L42,250 M256,236 L284,236 M258,250 L282,250" %s/>' % _st(2.5)
    # the head and its crown of icicles
    o += '<circle cx="150" cy="92" r="50" %s/>' % F
    o += ('<path d="M100,70 L104,18 L122,52 L136,6 L150,48 L164,6 L178,52 L196,18 L200,70 Z" %s/>' % ice)
    o += '<path d="M104,66 L196,66" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % INK
    o += '<path d="M104,66 L196,66" stroke="#9be8ff" stroke-width="3" stroke-linecap="round"/>'
    # frost beard flowing over the chest
    o += ('<path d="M98,104 C100,150 116,196 134,216 L142,196 L150,230 L158,196 L166,216 C184,196 200,150 202,104 '
          'C186,118 170,122 150,122 C130,122 114,118 98,104 Z" fill="#f7feff" %s/>' % _st(3.5))
    o += '<path d="M120,140 L126,180 M150,150 L150,196 M180,140 L174,180" stroke="#bfefff" stroke-width="3"/>'
    o += boss_eyes([(128, 88, 12), (172, 88, 12)], mood, "#e6fbff", "#1f4f8a")
    o += '<path d="M108,72 L142,80 M192,72 L158,80" %s/>' % _st(6)
    if mood == "normal":
        o += '<path d="M126,122 Q150,140 174,122 Z" fill="#1f3f6a" %s/>' % _st(3)
    else:
        o += boss_mouth(150, 128, 40, mood, False)
    o += _sweat(mood, 206, 56)
    return o


def boss_tengu(b, mood, F):
    c, d = b["body"], b["dark"]
    o = ""
    # a ring of thunder drums behind, sparking
    o += '<circle cx="160" cy="124" r="112" fill="none" stroke="%s" stroke-width="12"/>' % INK
    o += '<circle cx="160" cy="124" r="112" fill="none" stroke="#c98a3a" stroke-width="6"/>'
    import math
    for k in range(7):
        a = math.radians(200 + k * 40)
        x, y = 160 + 112 * math.cos(a), 124 + 112 * math.sin(a)
        o += '<circle cx="%.1f" cy="%.1f" r="17" fill="#e8303c" %s/>' % (x, y, _st(3))
        o += '<circle cx="%.1f" cy="%.1f" r="8" fill="#ffd23f" %s/>' % (x, y, _st(2))
    o += ('<path d="M20,40 L44,70 L34,72 L56,104 M286,30 L262,66 L274,68 L252,100" fill="none" stroke="%s" '
          'stroke-width="9" stroke-linejoin="round"/><path d="M20,40 L44,70 L34,72 L56,104 M286,30 L262,66 L274,68 '
          'L252,100" fill="none" stroke="#fff36b" stroke-width="4.5" stroke-linejoin="round"/>' % INK)
    # black crow wings
    for sx in (1, -1):
        tr = "" if sx == 1 else ' transform="translate(320,0) scale(-1,1)"'
        o += ('<g%s><path d="M118,170 C80,150 50,110 40,70 C56,84 60,80 62,92 C72,96 74,92 78,104 C90,104 92,110 '
              '96,120 C106,118 112,128 118,140 Z" fill="#1a1624" %s/></g>' % (tr, _st(3.5)))
    # the robe
    o += '<path d="M104,170 C120,150 200,150 216,170 L238,280 L82,280 Z" fill="%s" %s/>' % (d, _st(4))
    o += '<path d="M160,160 L160,280 M130,170 L160,210 L190,170" fill="none" stroke="#ffd23f" stroke-width="5"/>'
    # wild white mane
    o += ('<path d="M100,120 C86,96 92,60 114,48 C116,36 140,26 160,32 C180,24 206,36 208,52 C230,62 236,96 '
          '222,124 C232,140 220,160 200,160 L120,160 C100,160 88,140 100,120 Z" fill="#f4f0e6" %s/>' % _st(4))
    # the red face, the long nose, the little black cap
    o += '<ellipse cx="160" cy="112" rx="46" ry="50" fill="%s" %s/>' % (c, _st(4))
    o += '<path d="M146,56 L174,56 L172,40 L148,40 Z" fill="#1a1624" %s/>' % _st(3)
    o += boss_eyes([(142, 100, 11), (182, 100, 11)], mood)
    o += '<path d="M124,84 L152,92 M198,84 L172,92" stroke="#f4f0e6" stroke-width="8" stroke-linecap="round"/>'
    o += ('<path d="M146,112 C120,110 80,112 48,122 C46,128 50,132 56,132 C86,130 120,130 150,130 Z" '
          'fill="%s" %s/>' % (shade(c, 0.1), _st(4)))
    o += '<ellipse cx="58" cy="124" rx="5" ry="3" fill="#fff" opacity="0.6"/>'
    o += boss_mouth(170, 146, 30, mood, mood == "normal")
    o += _sweat(mood, 214, 76)
    return o


def boss_tree_demon(b, mood, F):
    c, d = b["body"], b["dark"]
    leaf, leaf_d = "#4a7a2a", "#2a4a12"
    o = ""
    # roots
    o += ('<path d="M80,256 C60,262 40,276 24,290 L96,290 Z M220,256 C240,262 260,276 276,290 L204,290 Z '
          'M130,270 L110,294 L170,294 L160,270 Z" fill="%s" %s/>' % (d, _st(3.5)))
    # the crown of the tree, heavy and dark
    for x, y, r in ((70, 96, 44), (230, 96, 44), (110, 56, 48), (190, 56, 48), (150, 36, 46), (150, 90, 56)):
        o += '<circle cx="%s" cy="%s" r="%s" fill="%s" %s/>' % (x, y, r, leaf_d, _st(4))
    for x, y, r in ((86, 88, 26), (214, 88, 26), (120, 48, 28), (180, 48, 28), (150, 28, 24)):
        o += '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (x, y, r, leaf)
    # branch arms with claw twigs
    o += ('<path d="M92,170 C62,160 40,140 22,116 M40,140 L14,136 M54,154 L36,170 M22,116 L12,100 M22,116 L30,98" '
          'fill="none" stroke="%s" stroke-width="18" stroke-linecap="round"/>' % INK)
    o += ('<path d="M92,170 C62,160 40,140 22,116 M40,140 L14,136 M54,154 L36,170 M22,116 L12,100 M22,116 L30,98" '
          'fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>' % c)
    o += ('<path d="M208,170 C240,170 262,150 280,132 M262,150 L288,156 M280,132 L286,112" fill="none" stroke="%s" '
          'stroke-width="18" stroke-linecap="round"/><path d="M208,170 C240,170 262,150 280,132 M262,150 L288,156 '
          'M280,132 L286,112" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>' % (INK, c))
    # the gnarled trunk
    o += ('<path d="M96,270 C104,230 100,180 96,130 C120,118 180,118 204,130 C200,180 196,230 204,270 '
          'C170,282 130,282 96,270 Z" %s/>' % F)
    o += ('<path d="M112,260 C118,230 114,200 118,170 M186,262 C180,232 186,200 182,170 M150,276 L150,250" '
          'fill="none" stroke="%s" stroke-width="3.5" opacity="0.8"/>' % d)
    # the face: hollow eyes that glow, a knot of a mouth
    for cx in (126, 176):
        o += '<ellipse cx="%s" cy="166" rx="20" ry="16" fill="%s" %s/>' % (cx, d, _st(3))
    if mood == "hit":
        o += boss_eyes([(126, 166, 12), (176, 166, 12)], mood)
    else:
        k = 1.2 if mood == "fear" else 1.0
        o += ('<circle cx="%s" cy="168" r="%s" fill="#fff36b"/><circle cx="%s" cy="168" r="%s" fill="#fff36b"/>'
              % (122, 7 * k, 172, 7 * k))
        if mood == "normal":
            o += '<path d="M102,144 L144,156 M200,144 L160,156" %s/>' % _st(6)
    if mood == "normal":
        o += ('<path d="M116,206 C130,196 170,196 186,206 C176,236 128,236 116,206 Z" fill="#2a1008" %s/>'
              '<path d="M124,206 l6,10 l6,-10 m12,0 l6,12 l6,-12 m12,0 l6,10 l6,-10" fill="#f2e6cc" stroke="%s" '
              'stroke-width="1.5"/>' % (_st(3), INK))
    else:
        o += boss_mouth(150, 214, 44, mood, False)
    o += '<circle cx="232" cy="130" r="6" fill="#ff5a5a" %s/><circle cx="62" cy="70" r="5" fill="#ff5a5a" %s/>' % (_st(2), _st(2))
    o += _sweat(mood, 214, 150)
    return o


def boss_machine(b, mood, F):
    c, d = b["body"], b["dark"]
    glow = "#ff9a1f"
    o = ""
    # legs
    o += '<rect x="96" y="220" width="40" height="58" rx="6" %s/><rect x="170" y="220" width="40" height="58" rx="6" %s/>' % (_fl(d), _fl(d))
    o += '<rect x="86" y="262" width="58" height="20" rx="6" %s/><rect x="162" y="262" width="58" height="20" rx="6" %s/>' % (F, F)
    # the far arm: a claw
    o += '<rect x="238" y="120" width="30" height="90" rx="12" %s/>' % _fl(d)
    o += '<path d="M240,204 L232,240 L250,226 L258,248 L268,222 L276,236 L270,204 Z" fill="%s" %s/>' % (c, _st(3))
    # the torso: riveted plates and a glowing core
    o += '<path d="M76,110 L236,110 L226,230 L86,230 Z" %s/>' % F
    o += '<path d="M90,124 L222,124 M96,210 L216,210" stroke="%s" stroke-width="3" opacity="0.7"/>' % d
    for x, y in ((88, 118), (224, 118), (96, 222), (216, 222), (156, 118)):
        o += '<circle cx="%s" cy="%s" r="3.5" fill="%s"/>' % (x, y, d)
    o += '<circle cx="156" cy="168" r="30" fill="%s" %s/>' % (d, _st(3.5))
    o += '<circle cx="156" cy="168" r="20" fill="%s" %s/><circle cx="150" cy="162" r="7" fill="#fff6b0"/>' % (glow, _st(2.5))
    # gear on the shoulder
    import math
    g = ""
    for k in range(8):
        a = math.radians(k * 45)
        g += '<rect x="-6" y="-34" width="12" height="14" rx="2" transform="rotate(%s)" fill="#9aa0a8" %s/>' % (k * 45, _st(2.5))
    o += ('<g transform="translate(222,100)">%s<circle r="24" fill="#9aa0a8" %s/><circle r="8" fill="%s" %s/></g>'
          % (g, _st(3), d, _st(2)))
    # the near arm: a cannon aimed at the hero
    o += '<circle cx="76" cy="124" r="26" %s/>' % F
    o += '<rect x="14" y="132" width="70" height="34" rx="8" %s/>' % _fl(d)
    o += '<rect x="4" y="126" width="22" height="46" rx="6" %s/>' % F
    o += '<ellipse cx="6" cy="149" rx="5" ry="14" fill="%s"/>' % glow
    # the head: a box with a visor and an antenna
    o += '<path d="M156,36 L156,14" %s/><circle cx="156" cy="12" r="7" fill="#ff3d3d" %s/>' % (_st(5), _st(2.5))
    o += '<rect x="112" y="34" width="92" height="74" rx="14" %s/>' % F
    o += '<rect x="120" y="52" width="76" height="30" rx="10" fill="%s" %s/>' % (d, _st(3))
    if mood == "hit":
        o += boss_eyes([(140, 67, 10), (176, 67, 10)], mood)
    else:
        k = 1.25 if mood == "fear" else 1.0
        off = -6 if mood == "normal" else 0
        o += ('<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="%s"/><rect x="%s" y="%s" width="%s" height="%s" '
              'rx="4" fill="%s"/>' % (130 + off, 67 - 6 * k, 18, 12 * k, glow, 166 + off, 67 - 6 * k, 18, 12 * k, glow))
        if mood == "normal":
            o += '<path d="M122,50 L150,58 M194,50 L166,58" %s/>' % _st(5)
    o += ('<path d="M130,94 L186,94" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
          % (INK, 6 if mood == "normal" else 3))
    if mood == "fear":
        o += boss_mouth(158, 96, 36, mood, False)
    o += _sweat(mood, 214, 30)
    return o


def boss_black_dragon(b, mood, F):
    c, d = b["body"], b["dark"]
    gold = "#ffc94a"
    rim = "#d9c2ff"
    # the night sky is as dark as this king: every shape carries a pale rim light outside its ink
    body_paths = []
    wing = "M170,140 C190,70 240,20 296,12 C280,40 292,52 282,70 C296,82 284,96 270,100 C280,118 262,130 246,128 Z"
    wing2 = "M150,146 C140,80 160,30 200,4 C202,28 214,36 226,28 C232,50 246,54 258,48 C258,80 240,110 206,130 Z"
    body = ("M250,230 C214,130 150,96 96,102 C60,106 24,124 14,150 C32,166 62,166 86,176 "
            "C98,226 160,262 250,246 Z")
    tail = "M230,240 C270,250 290,270 292,292 C270,280 246,276 214,262 Z"
    for p in (wing, tail, body, wing2):
        body_paths.append('<path d="%s" fill="none" stroke="%s" stroke-width="11" stroke-linejoin="round"/>' % (p, rim))
    o = "".join(body_paths)
    o += '<path d="%s" fill="%s" %s/>' % (wing, d, _st(4))
    o += ('<path d="M178,128 L282,70 M196,124 L270,100" fill="none" stroke="#6a4aa0" stroke-width="3"/>')
    o += '<path d="%s" fill="%s" %s/>' % (tail, d, _st(4))
    o += '<path d="M276,276 L296,270 L290,292 Z" fill="%s" %s/>' % (gold, _st(2.5))
    o += '<path d="%s" %s/>' % (body, F)
    # golden belly plates
    o += ('<path d="M96,182 C120,220 170,240 236,238 C200,228 150,214 112,176 Z" fill="%s" %s/>' % (gold, _st(3)))
    o += '<path d="M126,198 L132,190 M150,212 L156,202 M176,222 L180,212 M204,230 L206,220" stroke="%s" stroke-width="2.5"/>' % INK
    # spikes down the back
    o += '<path d="M140,104 L150,82 L160,106 M176,118 L190,96 L196,124 M208,140 L226,124 L226,154" fill="%s" %s/>' % (gold, _st(2.5))
    o += '<path d="%s" fill="%s" %s/>' % (wing2, shade(c, 0.1), _st(4))
    o += '<path d="M160,132 C170,90 182,56 200,20 M176,128 C196,100 214,80 232,60" fill="none" stroke="%s" stroke-width="3" opacity="0.8"/>' % d
    # horns and a crown: he is the king
    o += '<path d="M80,104 L96,56 L104,104 Z M100,104 L132,64 L124,112 Z" fill="%s" %s/>' % (gold, _st(3))
    o += '<path d="M64,106 L60,84 L72,94 L80,78 L88,94 L100,86 L96,108 Z" fill="#ffd23f" %s/>' % _st(2.5)
    o += '<path d="M26,150 C56,146 76,150 90,170" fill="none" %s/>' % _st(3)
    o += '<circle cx="30" cy="134" r="4" fill="%s"/>' % INK
    o += boss_eyes([(82, 126, 15)], mood, "#ff5a3d")
    if mood == "normal":
        o += ('<path d="M20,156 L30,170 L40,158 L50,172 L60,160 L70,172" fill="#fff" stroke="%s" stroke-width="2"/>' % INK)
        o += _flame(26, 164, 0.5, -80, "#b37dff", "#ffffff")
    else:
        o += boss_mouth(50, 164, 36, mood, False)
    o += _sweat(mood, 150, 70)
    return o


BOSS_FIT = {"tree_demon": "translate(9,16) scale(0.94)", "griffin": "translate(14,34) scale(0.88)", "black_dragon": "translate(22,18) scale(0.88)",
            "bone_wyvern": "translate(8,12) scale(0.94)", "frost_giant": "translate(9,12) scale(0.94)",
            "tengu": "translate(9,14) scale(0.94)", "machine": "translate(9,6) scale(0.94)"}
NAMED_BOSSES = {"toad": boss_toad, "bone_wyvern": boss_bone_wyvern, "griffin": boss_griffin,
                "frost_giant": boss_frost_giant, "tengu": boss_tengu, "tree_demon": boss_tree_demon,
                "machine": boss_machine, "black_dragon": boss_black_dragon}
NAMED_BOSSES["rock_giant"] = lambda b, mood, F: boss_rock_giant(b, mood, F)


def boss_rock_giant(b, mood, F):
    c, d = b["body"], b["dark"]
    moss = "#5f8a3a"
    o = ""
    # boulder fists on stony arms
    o += '<path d="M70,132 L40,150 L26,196 L52,204 L64,170 L86,160 Z" %s/>' % _fl(d)
    o += '<path d="M230,132 L262,150 L276,196 L250,204 L238,170 L214,160 Z" %s/>' % _fl(d)
    o += '<path d="M10,200 L22,178 L52,174 L70,192 L66,226 L40,238 L14,226 Z" %s/>' % F
    o += '<path d="M290,200 L278,178 L248,174 L230,192 L234,226 L260,238 L286,226 Z" %s/>' % F
    # legs of stacked stone
    o += '<path d="M96,238 L90,280 L138,282 L140,240 Z M164,240 L162,282 L212,280 L206,238 Z" %s/>' % _fl(d)
    # the craggy body
    o += ('<path d="M64,128 L92,100 L130,108 L170,98 L212,106 L240,132 L246,180 L230,232 L196,252 L150,258 '
          'L104,250 L70,228 L56,180 Z" %s/>' % F)
    o += ('<path d="M100,150 L120,170 L112,196 M190,140 L176,176 L196,204 M140,214 L160,236" fill="none" '
          'stroke="%s" stroke-width="3.5" stroke-linecap="round"/>' % d)
    o += ('<path d="M72,140 C80,124 100,118 110,124 C100,132 86,136 72,140 Z M200,110 C216,110 232,120 236,132 '
          'C222,128 208,122 200,110 Z M120,248 C134,240 160,240 172,250 C156,254 136,254 120,248 Z" fill="%s" %s/>'
          % (moss, _st(2)))
    # the head: a boulder with a heavy brow
    o += '<path d="M108,44 L140,28 L184,34 L206,62 L202,100 L176,116 L130,116 L104,98 L98,66 Z" %s/>' % F
    o += '<path d="M112,46 C130,34 170,32 196,50 C180,44 140,44 112,46 Z" fill="%s" %s/>' % (moss, _st(2))
    o += '<path d="M112,70 L148,64 L152,76 L114,82 Z M162,64 L198,70 L196,82 L160,76 Z" fill="%s"/>' % d
    o += boss_eyes([(134, 84, 11), (178, 84, 11)], mood, "#ffb02e", "#3a1a00")
    o += boss_mouth(156, 104, 40, mood, mood == "normal")
    o += _sweat(mood, 214, 40)
    return o
