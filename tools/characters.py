"""Parametric cartoon drawings of the demon heroes and the bosses, as SVG
fragments. Heroes face right in a 200 x 200 box, bosses face left in a
300 x 300 box; each drawing is split into the parts the armatures move."""
from piclib import shade, hue_shift, rad_grad, lin_grad

INK = "#2a1030"
SW = 3.2


def _st(w=SW):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (INK, w)


# ---------------------------------------------------------------- heroes

def _wing_shape(style, big):
    """Wing path drawn from the shoulder at (0,0) spreading up and to the left."""
    k = 1.35 if big else 1.0
    if style in ("bat", "heart", "star"):
        d = ("M0,0 C-14,-30 -40,-52 -70,-60 C-62,-46 -64,-38 -62,-28 C-52,-32 -44,-28 -42,-18 "
             "C-32,-22 -24,-16 -22,-6 C-14,-8 -6,-4 0,0 Z")
    elif style == "feather":
        d = ("M0,0 C-10,-34 -36,-58 -68,-62 C-60,-54 -62,-48 -60,-44 C-66,-40 -64,-34 -58,-30 "
             "C-62,-24 -58,-18 -50,-16 C-52,-10 -46,-6 -38,-6 C-36,-2 -26,2 -18,0 Z")
    elif style == "leaf":
        d = "M0,0 C-20,-20 -50,-56 -72,-58 C-66,-30 -44,-6 0,0 Z"
    else:  # flame
        d = ("M0,0 C-16,-24 -30,-40 -46,-66 C-44,-50 -50,-44 -60,-44 C-52,-34 -56,-26 -66,-22 "
             "C-50,-16 -40,-8 -30,-2 C-20,2 -8,2 0,0 Z")
    return d, k


def hero_wing(p, front, demon=False, uid="w"):
    style = p["wings"]
    col = p["wing"]
    if demon:
        col = shade(hue_shift(col, -0.02), -0.25)
    d, k = _wing_shape(style, demon)
    x, y = (84, 104) if front else (96, 96)
    rot = -8 if front else 12
    s = k * (1.0 if front else 0.85)
    fill = col if front else shade(col, -0.3)
    memb = shade(col, 0.35) if front else shade(col, -0.1)
    g = lin_grad(uid + "wg", [(0, memb), (1, fill)], 1, 1, 0, 0)
    out = '<defs>%s</defs><g transform="translate(%s,%s) rotate(%s) scale(%s)">' % (g, x, y, rot, s)
    out += '<path d="%s" fill="url(#%swg)" %s/>' % (d, uid, _st(SW / s))
    if style in ("bat", "heart", "star"):
        out += ('<path d="M0,0 L-62,-28 M0,0 L-42,-18 M0,0 L-22,-6 M0,0 L-70,-60" fill="none" '
                'stroke="%s" stroke-width="%s" opacity="0.6"/>' % (shade(col, -0.45), 2 / s))
    if style == "heart":
        out += ('<path d="M-40,-40 c-4,-6 -12,-2 -8,4 l8,8 l8,-8 c4,-6 -4,-10 -8,-4 z" fill="#ffd1e8" '
                'stroke="%s" stroke-width="1.5"/>' % INK)
    if style == "star":
        out += ('<path d="M-44,-44 l3,7 7,1 -5,5 1,7 -6,-3 -6,3 1,-7 -5,-5 7,-1 z" fill="#ffe066" '
                'stroke="%s" stroke-width="1.5"/>' % INK)
    if style == "flame" or demon:
        out += ('<path d="M-70,-60 c6,-6 8,-14 4,-22 c10,6 12,16 6,24 z M-62,-28 c8,-4 10,-12 8,-20 '
                'c8,8 8,18 0,22 z" fill="#ffb02e" opacity="0.9"/>')
    out += "</g>"
    return out


def hero_tail(p, demon=False, uid="t"):
    col = shade(p["body"], -0.3 if demon else -0.1)
    tip = "#ff5a1f" if demon else shade(p["body"], -0.25)
    return ('<path d="M78,146 C56,160 34,158 30,136" fill="none" stroke="%s" stroke-width="11" '
            'stroke-linecap="round"/>'
            '<path d="M78,146 C56,160 34,158 30,136" fill="none" stroke="%s" stroke-width="5.5" '
            'stroke-linecap="round"/>'
            '<path d="M30,136 L18,130 L28,112 L40,128 Z" fill="%s" %s/>' % (INK, col, tip, _st()))


def _horns(p, demon, uid):
    st = p["horns"]
    col = p["horn"]
    if demon:
        col = shade(col, -0.15)
    g = lin_grad(uid + "hg", [(0, shade(col, 0.4)), (1, shade(col, -0.3))])
    f = 'fill="url(#%shg)" %s' % (uid, _st())
    k = 1.25 if demon else 1.0

    def pair(d1, d2):
        return ('<g transform="translate(94,54) scale(%s) translate(-94,-54)"><path d="%s" %s/></g>'
                '<g transform="translate(126,56) scale(%s) translate(-126,-56)"><path d="%s" %s/></g>'
                % (k, d1, f, k, d2, f))

    if st == "curved":
        h = pair("M86,56 C78,40 80,26 92,14 C90,30 96,42 100,50 Z",
                 "M120,50 C128,40 134,30 132,16 C142,30 142,46 134,58 Z")
    elif st == "straight":
        h = pair("M88,54 L84,18 L102,48 Z", "M122,50 L136,16 L136,56 Z")
    elif st == "ram":
        h = ('<path d="M80,62 C62,58 58,36 74,32 C88,30 92,46 82,48 C76,48 76,42 80,42" fill="none" '
             'stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
             '<path d="M80,62 C62,58 58,36 74,32 C88,30 92,46 82,48 C76,48 76,42 80,42" fill="none" '
             'stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
             '<path d="M136,58 C154,52 156,32 142,28 C128,26 126,42 136,44" fill="none" '
             'stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
             '<path d="M136,58 C154,52 156,32 142,28 C128,26 126,42 136,44" fill="none" '
             'stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
             % (INK, 13 * k, col, 8 * k, INK, 13 * k, col, 8 * k))
    elif st == "triple":
        h = pair("M90,52 L80,24 L100,46 Z", "M124,50 L138,22 L134,56 Z")
        h += '<path d="M104,46 L110,12 L118,46 Z" %s/>' % f
    elif st == "crystal":
        h = pair("M88,54 L80,30 L90,20 L100,46 Z", "M122,50 L130,22 L140,30 L134,56 Z")
        h += '<path d="M90,20 L94,36 M130,22 L132,38" stroke="#fff" stroke-width="2" fill="none"/>'
    else:  # bolt
        h = pair("M88,54 L80,36 L90,34 L82,14 L100,40 L92,42 L100,50 Z",
                 "M122,50 L130,34 L124,32 L138,12 L136,34 L142,36 L134,56 Z")
    return g, h


def _face(p, demon, uid, mood="happy"):
    eye = p["eye"]
    out = ""
    if demon:
        out += ('<ellipse cx="122" cy="80" rx="11" ry="9" fill="%s" %s/>'
                '<ellipse cx="100" cy="80" rx="8" ry="7" fill="%s" %s/>'
                '<ellipse cx="124" cy="81" rx="3" ry="5" fill="%s"/>'
                '<ellipse cx="102" cy="81" rx="2.5" ry="4" fill="%s"/>' %
                ("#fff36b", _st(2.5), "#fff36b", _st(2.5), INK, INK))
        out += ('<path d="M108,66 L134,72 M90,68 L106,72" stroke="%s" stroke-width="5" '
                'stroke-linecap="round"/>' % INK)
        out += ('<path d="M104,100 Q120,112 138,96 Q122,104 104,100 Z" fill="#5a0a14" %s/>'
                '<path d="M110,102 L113,110 L116,103 M126,102 L129,109 L132,100" fill="#fff" '
                'stroke="%s" stroke-width="1.2"/>' % (_st(2.5), INK))
        return out
    out += ('<ellipse cx="122" cy="80" rx="12" ry="14" fill="#fff" %s/>'
            '<ellipse cx="99" cy="81" rx="9" ry="12" fill="#fff" %s/>' % (_st(2.5), _st(2.5)))
    out += ('<ellipse cx="126" cy="82" rx="6.5" ry="8" fill="%s"/><circle cx="126" cy="83" r="3.5" fill="%s"/>'
            '<ellipse cx="102" cy="83" rx="5" ry="7" fill="%s"/><circle cx="102" cy="84" r="2.8" fill="%s"/>'
            '<circle cx="128" cy="78" r="2.5" fill="#fff"/><circle cx="104" cy="79" r="2" fill="#fff"/>'
            % (eye, INK, eye, INK))
    out += ('<path d="M110,100 Q122,110 134,98" fill="none" %s/>'
            '<path d="M126,103 L129,110 L132,101" fill="#fff" stroke="%s" stroke-width="1.5"/>' % (_st(3), INK))
    out += ('<ellipse cx="138" cy="94" rx="6" ry="3.5" fill="#ff6f91" opacity="0.55"/>'
            '<ellipse cx="92" cy="96" rx="5" ry="3" fill="#ff6f91" opacity="0.45"/>')
    return out


def _accessory(p, layer, demon):
    a = p.get("acc", "none")
    c = p.get("acc_col", "#ffd23f")
    if a == "cape" and layer == "back":
        return ('<path d="M86,110 C60,126 50,156 40,176 C70,170 96,168 112,160 C108,140 104,122 100,112 Z" '
                'fill="%s" %s/><path d="M88,112 C70,130 64,150 58,168" fill="none" stroke="%s" '
                'stroke-width="3" opacity="0.6"/>' % (c, _st(), shade(c, 0.3)))
    if layer != "front":
        return ""
    if a == "scarf":
        return ('<path d="M78,106 C92,118 124,118 138,104 L140,114 C124,126 92,126 76,116 Z" fill="%s" %s/>'
                '<path d="M82,112 C66,112 52,120 42,116 C50,126 66,130 84,120 Z" fill="%s" %s/>'
                % (c, _st(2.5), shade(c, -0.15), _st(2.5)))
    if a == "crown":
        return ('<path d="M92,50 L90,28 L102,40 L110,24 L118,40 L130,28 L128,50 Z" fill="%s" %s/>'
                '<circle cx="110" cy="44" r="3.5" fill="#e8303c"/><circle cx="97" cy="45" r="2.5" fill="#3d7be8"/>'
                '<circle cx="123" cy="45" r="2.5" fill="#3d7be8"/>' % (c, _st(2.5)))
    if a == "headband":
        return ('<path d="M72,66 C92,56 128,54 146,64 L146,72 C128,62 92,64 72,74 Z" fill="%s" %s/>'
                '<path d="M74,70 L58,64 L60,78 Z" fill="%s" %s/>' % (c, _st(2.5), c, _st(2.5)))
    if a == "mask":
        return ('<path d="M86,74 C100,68 126,66 140,72 C140,88 128,90 118,86 L110,84 C100,90 88,88 86,74 Z" '
                'fill="%s" opacity="0.9" %s/><ellipse cx="122" cy="79" rx="7" ry="5" fill="#fff"/>'
                '<ellipse cx="100" cy="80" rx="5" ry="4" fill="#fff"/><circle cx="124" cy="80" r="2.5" fill="%s"/>'
                '<circle cx="101" cy="80" r="2" fill="%s"/>' % (c, _st(2.5), INK, INK)) if not demon else ""
    if a == "bow":
        return ('<path d="M96,50 L82,40 L84,60 Z M96,50 L110,40 L108,60 Z" fill="%s" %s/>'
                '<circle cx="96" cy="50" r="5" fill="%s" %s/>' % (c, _st(2.5), shade(c, 0.2), _st(2)))
    if a == "goggles":
        return ('<path d="M74,62 C96,52 128,52 146,60" fill="none" stroke="%s" stroke-width="6"/>'
                '<circle cx="100" cy="58" r="9" fill="#9be8ff" %s/><circle cx="122" cy="56" r="9" '
                'fill="#9be8ff" %s/><circle cx="98" cy="55" r="3" fill="#fff"/><circle cx="120" cy="53" '
                'r="3" fill="#fff"/>' % (c, _st(2.5), _st(2.5)))
    if a == "earring":
        return '<circle cx="76" cy="98" r="5" fill="none" stroke="%s" stroke-width="3"/>' % c
    return ""


def hero_body(p, demon=False, uid="b"):
    body = p["body"]
    belly = p["belly"]
    if demon:
        body = shade(hue_shift(body, -0.03, 0.1), -0.35)
        belly = shade(belly, -0.3)
    g = rad_grad(uid + "bg", [(0, shade(body, 0.35)), (0.7, body), (1, shade(body, -0.25))], 0.4, 0.35, 0.7)
    hg, horns = _horns(p, demon, uid)
    out = "<defs>%s%s</defs>" % (g, hg)
    out += _accessory(p, "back", demon)
    # feet and the far arm
    out += ('<ellipse cx="90" cy="164" rx="11" ry="8" fill="%s" %s/>'
            '<ellipse cx="114" cy="166" rx="12" ry="8" fill="%s" %s/>' % (shade(body, -0.2), _st(), body, _st()))
    out += '<ellipse cx="84" cy="126" rx="8" ry="12" fill="%s" %s/>' % (shade(body, -0.25), _st())
    if demon:
        out += ('<path d="M72,118 L62,108 L74,110 Z M70,134 L58,128 L70,126 Z M76,100 L68,88 L80,94 Z" '
                'fill="#ffb02e" %s/>' % _st(2))
    out += '<ellipse cx="102" cy="132" rx="32" ry="30" fill="url(#%sbg)" %s/>' % (uid, _st())
    out += '<ellipse cx="110" cy="138" rx="18" ry="19" fill="%s"/>' % belly
    # ear, head, horns
    out += '<path d="M78,76 L56,66 L76,94 Z" fill="%s" %s/>' % (shade(body, -0.1), _st())
    out += horns
    out += '<circle cx="110" cy="82" r="38" fill="url(#%sbg)" %s/>' % (uid, _st())
    out += _face(p, demon, uid)
    # near arm raised a little, claws when transformed
    out += '<ellipse cx="130" cy="128" rx="9" ry="13" transform="rotate(-35 130 128)" fill="%s" %s/>' % (body, _st())
    if demon:
        out += ('<path d="M138,118 L150,110 M140,122 L153,118 M139,126 L151,127" stroke="#fff" '
                'stroke-width="3" stroke-linecap="round"/>')
    out += _accessory(p, "front", demon)
    return out


def hero_aura(uid="a"):
    g = rad_grad(uid + "ag", [(0, "#ffef7a", 0.85), (0.5, "#ff7a1f", 0.55), (1, "#c7172a", 0)])
    flames = ""
    for x, y, h, r in [(60, 120, 46, -30), (80, 96, 56, -15), (102, 86, 60, 0), (126, 96, 52, 15), (140, 122, 40, 30)]:
        flames += ('<path transform="rotate(%s %s %s)" d="M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" '
                   'fill="#ff9a2e" opacity="0.5"/>' % (r, x, y, x - 14, y, x - 16, y - h * 0.5, x - 2, y - h * 0.7,
                                                        x, y - h, x + 6, y - h * 0.6, x + 16, y - h * 0.4, x + 14, y))
    return '<defs>%s</defs><ellipse cx="104" cy="112" rx="92" ry="88" fill="url(#%sag)"/>%s' % (g, uid, flames)


def hero_full(p, demon=False, uid="h"):
    s = ""
    if demon:
        s += hero_aura(uid + "a")
    s += hero_wing(p, False, demon, uid + "w1")
    s += hero_tail(p, demon, uid + "t")
    s += hero_body(p, demon, uid + "b")
    s += hero_wing(p, True, demon, uid + "w2")
    return s


def hero_parts(p, demon=False, uid="h"):
    """Ordered (name, svg, pivot) parts, back to front; pivots in the 200 box."""
    parts = []
    if demon:
        parts.append(("aura", hero_aura(uid + "a"), (100, 110)))
    parts += [("wing_back", hero_wing(p, False, demon, uid + "w1"), (96, 96)),
              ("tail", hero_tail(p, demon, uid + "t"), (78, 146)),
              ("body", hero_body(p, demon, uid + "b"), (104, 120)),
              ("wing_front", hero_wing(p, True, demon, uid + "w2"), (84, 104))]
    return parts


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
    if sh == "slime":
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
        for i, x in enumerate([50, 90, 130, 170, 210, 250]):
            o += ('<path d="M%s,170 C%s,220 %s,250 %s,280" fill="none" stroke="%s" stroke-width="26" '
                  'stroke-linecap="round"/><path d="M%s,170 C%s,220 %s,250 %s,280" fill="none" stroke="%s" '
                  'stroke-width="19" stroke-linecap="round"/>' % (x, x - 20 + i * 6, x + 10, x - 10, INK, x,
                                                                   x - 20 + i * 6, x + 10, x - 10, d))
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


def boss_bullet(b, uid="bb"):
    """A bullet in a 40 x 40 box with a soft glow."""
    c = b["bullet"]
    s = b["bshape"]
    glow = rad_grad(uid + "gl", [(0, c, 0.9), (1, c, 0)])
    body = rad_grad(uid + "bd", [(0, "#ffffff"), (0.5, c), (1, shade(c, -0.4))], 0.4, 0.4, 0.6)
    o = '<circle cx="20" cy="20" r="19" fill="url(#%sgl)"/>' % uid
    F = 'fill="url(#%sbd)" stroke="%s" stroke-width="1.6"' % (uid, INK)
    if s == "drop":
        o += '<path d="M20,6 C28,18 30,24 26,30 C22,34 18,34 14,30 C10,24 12,18 20,6 Z" %s/>' % F
    elif s == "orb":
        o += '<circle cx="20" cy="20" r="10" %s/>' % F
    elif s == "ring":
        o += '<circle cx="20" cy="20" r="10" fill="none" stroke="%s" stroke-width="6"/><circle cx="20" cy="20" r="10" fill="none" stroke="%s" stroke-width="3"/>' % (INK, c)
    elif s == "rock":
        o += '<path d="M10,16 L18,8 L30,12 L32,24 L24,32 L12,28 Z" %s/>' % F
    elif s == "ink":
        o += '<path d="M20,8 C30,8 32,18 30,22 C34,26 28,34 20,32 C12,34 6,26 10,22 C6,16 12,8 20,8 Z" %s/>' % F
    elif s == "seed":
        o += '<ellipse cx="20" cy="20" rx="7" ry="11" transform="rotate(30 20 20)" %s/>' % F
    elif s == "shard":
        o += '<path d="M20,4 L27,20 L20,36 L13,20 Z" %s/>' % F
    elif s == "bolt":
        o += '<path d="M24,4 L12,22 L19,22 L15,36 L28,16 L21,16 Z" %s/>' % F
    elif s == "wisp":
        o += '<path d="M12,20 C12,10 28,10 28,20 C28,28 24,32 20,30 C22,34 14,36 10,30 C14,30 12,26 12,20 Z" %s/>' % F
    elif s == "spore":
        o += '<circle cx="20" cy="20" r="9" %s/><circle cx="14" cy="12" r="3" fill="%s"/><circle cx="28" cy="24" r="3" fill="%s"/>' % (F, c, c)
    else:
        o += '<path d="M20,5 L24,15 L35,16 L26,23 L29,34 L20,28 L11,34 L14,23 L5,16 L16,15 Z" %s/>' % F
    if s in ("drop", "shard", "bolt", "seed"):
        # the game turns bullets to their flight direction: draw them along +x
        o = '<g transform="rotate(90 20 20)">%s</g>' % o
    return "<defs>%s%s</defs>%s" % (glow, body, o)
