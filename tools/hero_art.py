"""The fifteen demon heroes as SVG fragments, split into the parts their armatures move.

Every hero faces right in a 200 x 200 box whose point (100, 112) is the armature's origin,
where the battle stands it: at x 40 of the screen. So nothing may reach more than about 61
units (38 points at the 0.62 points a unit the pictures are drawn at) left of x 100, in any
pose: wings rise up and back from the shoulders, tails curl down under the body, capes
hang straight. Each hero is its own shape (a body build, a size, its own wings or none, a
weapon or a crest from its name), the dearer ones larger and with a bigger aura, and
every part wears a pale rim (added where the parts are drawn) so the darkest still reads
on the night sky."""
import math
import random

from piclib import shade, hue_shift, rad_grad, lin_grad

INK = "#2a1030"
SW = 3.2


def _st(w=SW):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (INK, w)


def _g(svg, t):
    return '<g transform="%s">%s</g>' % (t, svg)


def _about(cx, cy, k, svg, ky=None):
    ky = k if ky is None else ky
    return _g(svg, "translate(%s,%s) scale(%s,%s) translate(%s,%s)" % (cx, cy, k, ky, -cx, -cy))


# ---------------------------------------------------------------- builds

# Where the head and the torso sit and how big they are; the drawing below is made for the
# default (head r 38 at (110, 82), torso 32 x 30 at (102, 132)) and moved there.
BUILDS = {
    "round": dict(head=(110, 82, 1.0), torso=(102, 132, 1.0, 1.0), feet=True),
    "lean": dict(head=(112, 80, 0.92), torso=(104, 134, 0.8, 1.1), feet=True),
    "tall": dict(head=(114, 74, 0.86), torso=(106, 134, 0.74, 1.28), feet=True),
    "squat": dict(head=(114, 92, 0.96), torso=(102, 140, 1.3, 0.9), feet=True),
    "bony": dict(head=(112, 80, 0.95), torso=(106, 134, 0.7, 1.05), feet=True),
    "hood": dict(head=(112, 80, 0.94), torso=(106, 130, 0.9, 1.0), feet=False),
    "hound": dict(head=(118, 88, 0.92), torso=(100, 136, 1.2, 0.9), feet=True),
    "broad": dict(head=(112, 80, 1.0), torso=(104, 136, 1.2, 1.12), feet=True),
    "orb": dict(head=(112, 96, 1.22), torso=(108, 140, 0.6, 0.6), feet=False),
}


def _build(p):
    return BUILDS[p.get("build", "round")]


def _head(p, svg):
    hx, hy, k = _build(p)["head"]
    return _g(svg, "translate(%s,%s) scale(%s) translate(-110,-82)" % (hx, hy, k))


def _torso(p, svg):
    bx, by, kx, ky = _build(p)["torso"]
    return _g(svg, "translate(%s,%s) scale(%s,%s) translate(-102,-132)" % (bx, by, kx, ky))


def _head_pt(p, x, y):
    hx, hy, k = _build(p)["head"]
    return (hx + (x - 110) * k, hy + (y - 82) * k)


def _torso_pt(p, x, y):
    bx, by, kx, ky = _build(p)["torso"]
    return (bx + (x - 102) * kx, by + (y - 132) * ky)


def _demon_body(p):
    body = p["body"]
    # fiercer, not darker: the colours saturate
    return shade(hue_shift(body, -0.02, 0.15), -0.12)


# ---------------------------------------------------------------- wings

# Wing outlines drawn from the shoulder at (0, 0) spreading up and to the left; the part
# turns them to rise up and back.
# The shoulders: high on the back, behind the head, so raised wings clear the face and
# rise into the free space above and behind it (the far one leaning back, the near one upright).
WING_BACK, WING_FRONT = (86, 76), (98, 70)
WING_SHAPES = {
    "bat": "M0,0 C-14,-30 -40,-52 -70,-60 C-62,-46 -64,-38 -62,-28 C-52,-32 -44,-28 -42,-18 "
           "C-32,-22 -24,-16 -22,-6 C-14,-8 -6,-4 0,0 Z",
    "great": "M0,0 C-12,-36 -36,-66 -66,-86 C-60,-70 -62,-60 -60,-52 C-70,-54 -78,-50 -86,-42 C-76,-38 -72,-32 "
             "-72,-24 C-60,-26 -52,-20 -50,-12 C-38,-16 -26,-10 -22,-2 C-12,-4 -6,-2 0,0 Z",
    "flame": "M0,0 C-16,-24 -30,-40 -46,-66 C-44,-50 -50,-44 -60,-44 C-52,-34 -56,-26 -66,-22 "
             "C-50,-16 -40,-8 -30,-2 C-20,2 -8,2 0,0 Z",
    "crystal": "M0,0 L-18,-34 L-10,-36 L-36,-62 L-28,-64 L-64,-70 L-50,-46 L-58,-42 L-40,-26 L-46,-20 L-20,-8 Z",
    "bolt": "M0,0 L-26,-30 L-16,-32 L-46,-58 L-36,-60 L-72,-78 L-50,-44 L-60,-42 L-34,-20 L-40,-14 L-14,-4 Z",
    "tatter": "M0,0 C-14,-30 -40,-52 -70,-60 L-60,-48 L-68,-42 L-54,-38 L-60,-28 L-46,-26 L-50,-16 L-34,-16 "
              "L-34,-6 L-18,-6 Z",
    "stone": "M0,0 C-6,-22 -22,-40 -48,-46 L-44,-34 L-54,-28 L-42,-20 L-48,-12 L-30,-8 C-20,-4 -8,-2 0,0 Z",
    "heart": "M0,0 C-8,-36 -40,-74 -62,-56 C-76,-42 -56,-22 -30,-12 C-46,-14 -58,2 -44,10 C-30,16 -12,6 0,0 Z",
    "star": "M0,0 C-10,-24 -30,-40 -50,-42 C-44,-32 -46,-26 -42,-20 C-34,-22 -26,-16 -24,-8 C-14,-8 -6,-4 0,0 Z",
    "ragged": "M0,0 C-10,-26 -24,-46 -36,-70 L-38,-52 L-58,-64 L-50,-42 L-70,-44 L-52,-26 L-62,-16 "
              "L-38,-12 C-26,-6 -12,-2 0,0 Z",
}
BONE_FINGERS = [(-70, -60), (-62, -28), (-42, -14)]


def _wing_style(p):
    return p.get("wings", "bat")


def hero_wing(p, front, demon=False, uid="w"):
    style = _wing_style(p)
    if style == "none":
        return ""
    col = p["wing"]
    # both wings rise behind the body: the far one leaning back, the near one upright
    x, y = WING_FRONT if front else WING_BACK
    rot = p.get("wing_rot", 30) + (22 if front else 0)
    k = p.get("wing_scale", 0.85)
    # the demon's wings grow, the near one most: it rises straight up, where there is room
    s = k * (0.92 if front else 0.86) * ((1.3 if front else 1.0) if demon else 1.0)
    out = '<g transform="translate(%s,%s) rotate(%s) scale(%s)">' % (x, y, rot, s)
    if demon:
        # lit from the shoulder by the demon's fire: gold, then red, the wing's own colour at the rim
        g = rad_grad(uid + "wg", [(0, "#ffe27a"), (0.25, "#ff9a2e"), (0.6, "#e8303c"),
                                  (1, shade(hue_shift(col, 0, 0.25), -0.1 if front else -0.3))], 0.95, 0.95, 1.1)
    else:
        fill = col if front else shade(col, -0.3)
        memb = shade(col, 0.35) if front else shade(col, -0.1)
        g = lin_grad(uid + "wg", [(0, memb), (1, fill)], 1, 1, 0, 0)
    defs = "<defs>%s</defs>" % g
    if style == "bone":
        bone = "#f4eedd" if not demon else "#ffe8b0"
        # a thin torn membrane between the fingers, the bones themselves solid
        out += ('<path d="M0,0 L-70,-60 L-62,-28 L-42,-14 Z" fill="url(#%swg)" opacity="0.45"/>' % uid)
        arm = "M0,0 L-34,-40 L-70,-60"
        fingers = " ".join("M-34,-40 L%s,%s" % f for f in BONE_FINGERS[1:])
        for w, c in ((9 / s, INK), (5 / s, bone)):
            out += '<path d="%s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
                arm, fingers, c, w)
        for fx, fy in [(0, 0), (-34, -40)] + BONE_FINGERS:
            out += '<circle cx="%s" cy="%s" r="%s" fill="%s" %s/>' % (fx, fy, 4.5, bone, _st(2 / s))
    else:
        out += '<path d="%s" fill="url(#%swg)" %s/>' % (WING_SHAPES[style], uid, _st(SW / s))
        if style in ("bat", "great", "tatter"):
            out += ('<path d="M0,0 L-62,-28 M0,0 L-42,-18 M0,0 L-22,-6 M0,0 L-70,-60" fill="none" '
                    'stroke="%s" stroke-width="%s" opacity="0.6"/>' % (shade(col, -0.45), 2 / s))
        if style == "crystal":
            out += ('<path d="M-10,-36 L-30,-10 M-28,-64 L-40,-26 M-8,-10 L-50,-46" stroke="#fff" stroke-width="%s" '
                    'opacity="0.8" fill="none"/>' % (2 / s))
        if style == "bolt":
            out += ('<path d="M-8,-10 L-30,-26 L-24,-30 L-54,-54" fill="none" stroke="#fff6a8" stroke-width="%s"/>'
                    % (2.5 / s))
        if style == "stone":
            out += ('<path d="M-12,-14 L-22,-22 L-18,-30 M-34,-20 L-40,-30" fill="none" stroke="%s" '
                    'stroke-width="%s"/>' % (shade(col, -0.5), 2 / s))
        if style == "heart":
            out += ('<path d="M-40,-44 c-4,-6 -12,-2 -8,4 l8,8 l8,-8 c4,-6 -4,-10 -8,-4 z" fill="#ffd1e8" '
                    'stroke="%s" stroke-width="1.5"/>' % INK)
        if style == "star":
            out += ('<path d="M-30,-26 l3,7 7,1 -5,5 1,7 -6,-3 -6,3 1,-7 -5,-5 7,-1 z" fill="#ffe066" '
                    'stroke="%s" stroke-width="1.5"/>' % INK)
        if style in ("flame", "ragged") or demon:
            tips = {"flame": [(-46, -66, 0), (-66, -22, -60)], "ragged": [(-36, -70, 0), (-70, -44, -50)]}.get(
                style, [(-70, -60, -30), (-62, -28, -60)])
            for fx, fy, fr in tips:
                out += ('<path transform="translate(%s,%s) rotate(%s)" d="M0,0 C-6,-4 -6,-14 0,-22 C2,-14 8,-12 8,-18 '
                        'C14,-8 8,0 0,0 Z" fill="#ffb02e" %s/>' % (fx, fy, fr, _st(1.6 / s)))
    out += "</g>"
    return defs + out


# ---------------------------------------------------------------- tails

def hero_tail(p, demon=False, uid="t"):
    f = p.get("feature")
    if f == "fox":
        return fox_tails(p, demon, uid)
    if p.get("build") in ("hood", "orb"):
        return ""
    col = shade(_demon_body(p) if demon else p["body"], -0.15)
    tip = "#ff5a1f" if demon else shade(p["body"], -0.25)
    # the tail curls down under the body and up again in front of the feet, never out behind
    sx, sy = _torso_pt(p, 84, 150)
    d = "M%s,%s C%s,%s %s,%s %s,%s" % (sx, sy, sx - 18, sy + 6, sx - 20, sy + 26, sx + 2, sy + 28)
    ex, ey = sx + 2, sy + 28
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="11" stroke-linecap="round"/>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="5.5" stroke-linecap="round"/>'
            '<path d="M%s,%s l10,-8 l4,12 l-12,6 Z" fill="%s" %s/>'
            % (d, INK, d, col, ex - 2, ey, tip, _st()))


def fox_tails(p, demon, uid):
    """Nine fluffy tails fanned up behind the fox like a crest: her wings. They are paler
    than her body, tipped with her colour, so the fan reads over her head."""
    col = _demon_body(p) if demon else p["body"]
    g = lin_grad(uid + "ft", [(0, col), (0.45, "#ffe7c9" if not demon else "#ffd27a"), (1, "#fff8ee")], 0, 0, 1, 0)
    tip = "#ff7a1f" if demon else p["wing"]
    o = "<defs>%s</defs>" % g
    for k in range(9):
        a = -102 + k * 5.5
        o += ('<g transform="translate(98,150) rotate(%s)"><path d="M0,-4 C40,-16 90,-18 124,-10 C132,-8 138,-2 142,-8 '
              'C138,6 126,14 112,12 C80,10 40,8 0,6 Z" fill="url(#%sft)" %s/><path d="M120,-9 C128,-7 138,-2 142,-8 '
              'C138,6 126,12 116,11 Z" fill="%s"/></g>' % (a, uid, _st(2.5), tip))
    return o


# ---------------------------------------------------------------- heads

def _horns(p, demon, uid):
    st = p["horns"]
    col = p["horn"]
    if demon:
        g = lin_grad(uid + "hg", [(0, "#fff36b"), (0.3, "#ff7a1f"), (0.6, shade(col, 0.1)), (1, shade(col, -0.35))])
    else:
        g = lin_grad(uid + "hg", [(0, shade(col, 0.4)), (1, shade(col, -0.3))])
    f = 'fill="url(#%shg)" %s' % (uid, _st())
    k = 1.35 if demon else 1.0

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
        h = ""
        for d in ("M80,62 C62,58 58,36 74,32 C88,30 92,46 82,48 C76,48 76,42 80,42",
                  "M136,58 C154,52 156,32 142,28 C128,26 126,42 136,44"):
            h += ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                  '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                  % (d, INK, 13 * k, d, "#ff9a2e" if demon else col, 8 * k))
    elif st == "triple":
        h = pair("M90,52 L80,24 L100,46 Z", "M124,50 L138,22 L134,56 Z")
        h += '<path d="M104,46 L110,12 L118,46 Z" %s/>' % f
    elif st == "crystal":
        h = pair("M88,54 L80,30 L90,20 L100,46 Z", "M122,50 L130,22 L140,30 L134,56 Z")
        h += '<path d="M90,20 L94,36 M130,22 L132,38" stroke="#fff" stroke-width="2" fill="none"/>'
    elif st == "none":
        h = ""
    else:  # bolt
        h = pair("M88,54 L80,36 L90,34 L82,14 L100,40 L92,42 L100,50 Z",
                 "M122,50 L130,34 L124,32 L138,12 L136,34 L142,36 L134,56 Z")
    return g, h


def _face(p, demon, uid):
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


def _eye_face(p, demon, uid):
    """The abyss's eye: one great eye fills the face, lids heavy, a slit pupil."""
    iris = "#ff5a1f" if demon else p["eye"]
    g = rad_grad(uid + "ir", [(0, "#ffffff"), (0.35, iris), (1, shade(iris, -0.5))])
    return ('<defs>%s</defs><ellipse cx="114" cy="84" rx="26" ry="22" fill="#fff" %s/>'
            '<circle cx="118" cy="85" r="14" fill="url(#%sir)" %s/><ellipse cx="119" cy="85" rx="3.5" ry="10" fill="%s"/>'
            '<circle cx="112" cy="79" r="3.5" fill="#fff"/>'
            '<path d="M86,76 C98,%s 130,%s 142,76" fill="none" %s/>'
            '<path d="M100,110 Q114,118 128,108" fill="none" %s/>'
            % (g, _st(3), uid, _st(2), INK, 58 if demon else 62, 58 if demon else 62, _st(5), _st(3)))


# ---------------------------------------------------------------- accessories and features

def _gold(uid):
    return lin_grad(uid + "au", [(0, "#fff6b0"), (0.5, "#ffc21f"), (1, "#b3700c")])


def _accessory(p, layer, demon):
    """Worn things, by layer: "back", "neck" (torso space) and "head" (head space)."""
    a = p.get("acc", "none")
    c = p.get("acc_col", "#ffd23f")
    if a == "cape" and layer == "back":
        # it hangs straight down the back and flares behind the legs, not out to the left
        return ('<path d="M88,106 C74,126 66,150 62,182 C80,176 100,180 116,170 C110,146 104,122 100,110 Z" '
                'fill="%s" %s/><path d="M88,112 C78,132 72,152 70,174" fill="none" stroke="%s" '
                'stroke-width="3" opacity="0.6"/>' % (c, _st(), shade(c, 0.3)))
    if layer == "neck":
        if a == "scarf":
            return ('<path d="M78,106 C92,118 124,118 138,104 L140,114 C124,126 92,126 76,116 Z" fill="%s" %s/>'
                    '<path d="M82,112 C70,114 62,124 58,134 C68,132 76,126 86,120 Z" fill="%s" %s/>'
                    % (c, _st(2.5), shade(c, -0.15), _st(2.5)))
        return ""
    if layer != "head":
        return ""
    if a == "crown":
        return ('<path d="M92,50 L90,28 L102,40 L110,24 L118,40 L130,28 L128,50 Z" fill="%s" %s/>'
                '<circle cx="110" cy="44" r="3.5" fill="#e8303c"/><circle cx="97" cy="45" r="2.5" fill="#3d7be8"/>'
                '<circle cx="123" cy="45" r="2.5" fill="#3d7be8"/>' % (c, _st(2.5)))
    if a == "mask" and not demon:
        return ('<path d="M86,74 C100,68 126,66 140,72 C140,88 128,90 118,86 L110,84 C100,90 88,88 86,74 Z" '
                'fill="%s" opacity="0.9" %s/><ellipse cx="122" cy="79" rx="7" ry="5" fill="#fff"/>'
                '<ellipse cx="100" cy="80" rx="5" ry="4" fill="#fff"/><circle cx="124" cy="80" r="2.5" fill="%s"/>'
                '<circle cx="101" cy="80" r="2" fill="%s"/>' % (c, _st(2.5), INK, INK))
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


def _flame_tongue(x, y, r, s, col="#ffb02e", core="#fff36b", w=2.2):
    return ('<path transform="translate(%s,%s) rotate(%s) scale(%s)" d="M0,4 C-12,0 -12,-16 -4,-26 '
            'C-4,-18 0,-16 2,-22 C4,-30 2,-36 -2,-42 C12,-36 16,-18 10,-6 C14,-8 14,-14 12,-18 C18,-8 12,4 0,4 Z" '
            'fill="%s" %s/><path transform="translate(%s,%s) rotate(%s) scale(%s)" d="M0,0 C-6,-2 -6,-10 '
            '-2,-16 C0,-10 4,-10 4,-14 C8,-8 6,-2 0,0 Z" fill="%s"/>' % (x, y, r, s, col, _st(w / s), x, y, r, s, core))


def hero_feature(p, layer, demon, uid):
    """What a hero's name promises, by layer: "back" (behind everything of the body, in the
    box's space), "head" (head space, under the face), "face" (head space, over the face),
    "torso" (torso space, over the body) and "front" (the box's space, over everything)."""
    f = p.get("feature", "")
    body = p["body"]
    o = ""
    if f == "trident" and layer == "front":
        # the little devil's pitchfork, held upright in the near hand
        hx, hy = _torso_pt(p, 138, 128)
        o += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
              '<path d="M%s,%s L%s,%s" stroke="#8a5a2b" stroke-width="3.5" stroke-linecap="round"/>'
              % (hx - 4, hy + 36, hx + 6, hy - 62, INK, hx - 4, hy + 36, hx + 6, hy - 62))
        o += _g('<path d="M140,70 C140,58 144,52 146,46 L148,62 L152,40 L157,62 L162,48 C164,56 166,62 164,72 '
                'C158,66 146,66 140,70 Z" fill="#ffd23f" %s/>' % _st(2.5), "translate(%s,%s)" % (hx + 6 - 154, hy - 62 - 66))
    if f == "flame_hair" and layer == "head":
        for x, y, r, s in ((92, 56, -22, 0.95), (110, 50, 0, 1.2), (130, 54, 22, 1.0)):
            o += _flame_tongue(x, y, r, s)
    if f == "ice_spikes" and layer == "back":
        # a ridge of ice crystals up the back and over the head
        for x, y, r, h in ((80, 104, -30, 30), (78, 124, -48, 26), (92, 48, -10, 34), (112, 42, 6, 30)):
            o += ('<path transform="translate(%s,%s) rotate(%s)" d="M-7,0 L0,-%s L7,0 Z" fill="#e6fbff" %s/>'
                  '<path transform="translate(%s,%s) rotate(%s)" d="M-2,-2 L0,-%s" stroke="#fff" stroke-width="2"/>'
                  % (x, y, r, h, _st(2.2), x, y, r, h * 0.7))
    if f == "sparks" and layer == "front":
        # a thunderbolt brandished like a spear, crackling
        hx, hy = _torso_pt(p, 138, 126)
        o += _g('<path d="M4,-40 L-10,-2 L0,-2 L-8,34 L16,-10 L6,-10 L14,-40 Z" fill="#fff36b" %s/>' % _st(2.5),
                "translate(%s,%s) rotate(14)" % (hx + 6, hy - 20))
        for x, y, s in ((156, 150, 0.8), (150, 72, 0.6)):
            o += ('<path transform="translate(%s,%s) scale(%s)" d="M4,-16 L-6,0 L0,0 L-4,14 L8,-4 L2,-4 Z" '
                  'fill="#fff36b" %s/>' % (x, y, s, _st(2)))
    if f == "shadow":
        if layer == "back":
            # the hood, pointed and tall
            o += _head(p, '<path d="M64,100 C56,60 76,20 120,8 C110,24 150,34 156,92 C146,74 130,62 110,62 '
                          'C90,62 74,76 64,100 Z" fill="#15121f" %s/>' % _st(3))
        if layer == "torso":
            # a cloak in place of legs, frayed into wisps of shadow
            o += ('<path d="M72,112 C64,140 66,170 70,190 L82,176 L92,198 L104,178 L118,200 L128,180 L142,196 '
                  'L146,180 L160,190 C152,166 140,136 130,112 Z" fill="#221c33" %s/>' % _st(3))
    if f == "skull":
        if layer == "face":
            o += ('<ellipse cx="122" cy="80" rx="17" ry="19" fill="#2a2438"/><ellipse cx="99" cy="81" rx="13" ry="16" '
                  'fill="#2a2438"/><circle cx="123" cy="82" r="5" fill="%s"/><circle cx="100" cy="83" r="4" fill="%s"/>'
                  '<path d="M110,92 L106,100 L114,100 Z" fill="#2a2438"/>'
                  '<path d="M88,58 L96,66 L92,72 M134,54 L128,62" fill="none" stroke="%s" stroke-width="2"/>'
                  % ("#ffcf33" if demon else p["eye"], "#ffcf33" if demon else p["eye"], INK))
        if layer == "torso":
            o += ('<path d="M90,120 C100,114 120,114 128,120 M88,132 C100,126 122,126 130,132 M90,144 C100,138 120,138 '
                  '128,144" fill="none" stroke="#8a8070" stroke-width="4" stroke-linecap="round"/>'
                  '<path d="M110,114 L110,152" stroke="#8a8070" stroke-width="4"/>')
        if layer == "front":
            # the bone king's scythe
            hx, hy = _torso_pt(p, 136, 128)
            o += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
                  '<path d="M%s,%s L%s,%s" stroke="#e8e0c8" stroke-width="3.5" stroke-linecap="round"/>'
                  % (hx - 2, hy + 42, hx + 10, hy - 64, INK, hx - 2, hy + 42, hx + 10, hy - 64))
            o += ('<path d="M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" fill="#cfd6e0" %s/>'
                  % (hx + 10, hy - 64, hx + 30, hy - 74, hx + 50, hy - 60, hx + 56, hy - 36,
                     hx + 44, hy - 50, hx + 28, hy - 56, hx + 10, hy - 52, _st(2.5)))
    if f == "stone":
        if layer == "back":
            # a gargoyle's long pointed ears, swept back and up
            o += _head(p, '<path d="M84,60 L66,20 L100,50 Z M126,48 L150,12 L142,58 Z" fill="%s" %s/>'
                       % (shade(body, -0.1), _st()))
        if layer == "head":
            o += ('<path d="M78,66 C92,58 130,56 146,66 L144,72 C128,64 94,66 80,74 Z" fill="%s" %s/>'
                  % (shade(body, -0.25), _st(2.5)))
        if layer == "torso":
            # heavy stone shoulders and cracks
            o += ('<path d="M70,116 C66,100 84,94 96,102 L92,122 Z M124,104 C136,92 154,98 150,114 L132,122 Z" '
                  'fill="%s" %s/>' % (shade(body, -0.15), _st(2.5)))
            o += ('<path d="M86,120 L96,128 L92,138 M118,150 L126,158" fill="none" stroke="%s" stroke-width="2.2"/>'
                  % shade(body, -0.5))
    if f == "fox" and layer == "back":
        o += _head(p, '<path d="M82,56 L74,10 L104,44 Z M118,44 L148,6 L142,56 Z" fill="%s" %s/>'
                      '<path d="M84,48 L79,24 L96,44 Z M124,44 L142,22 L138,50 Z" fill="#fff0e0"/>'
                   % (_demon_body(p) if demon else body, _st()))
    if f == "hound":
        if layer == "back":
            # floppy ears and a second, snarling head behind the first
            o += _head(p, '<path d="M78,60 C64,50 56,66 60,96 C66,92 70,82 80,78 Z M130,48 C142,30 160,34 162,52 '
                          'C154,54 146,60 140,66 Z" fill="%s" %s/>' % (shade(body, -0.2), _st()))
            o += _g('<circle cx="110" cy="82" r="30" fill="%s" %s/><path d="M122,86 C140,80 156,84 158,96 '
                    'C158,104 146,108 130,104 Z" fill="%s" %s/><circle cx="118" cy="76" r="5" fill="%s"/>'
                    '<path d="M96,58 L92,36 L106,52 Z" fill="%s" %s/>'
                    % (shade(body, -0.3), _st(), shade(body, -0.1), _st(2.5), "#ff3d3d", shade(body, -0.3), _st(2.5)),
                    "translate(-18,-22) rotate(-8 110 82)")
        if layer == "face":
            o += ('<path d="M122,86 C140,80 160,84 162,96 C162,106 146,110 130,106 Z" fill="%s" %s/>'
                  '<ellipse cx="159" cy="90" rx="6" ry="5" fill="%s"/>' % (shade(body, 0.25), _st(2.5), INK))
        if layer == "torso":
            o += ('<path d="M78,112 C94,124 124,124 140,110 L142,120 C124,134 92,134 76,122 Z" fill="#3a1a1a" %s/>'
                  '<path d="M86,122 L84,132 L92,126 M104,126 L104,138 L110,128 M122,124 L126,134 L130,122" '
                  'fill="#e6e6e6" %s/>' % (_st(2.5), _st(1.5)))
    if f == "queen":
        if layer == "back":
            # long hair falling straight down her back
            o += ('<path d="M80,70 C66,100 64,150 70,184 C80,170 86,178 94,166 C88,136 90,104 100,78 Z" fill="#5a1a6b" %s/>'
                  % _st(2.5))
        if layer == "torso":
            o += ('<path d="M90,112 C102,122 124,122 134,110" fill="none" stroke="#ffd23f" stroke-width="3"/>'
                  '<path d="M112,118 L118,126 L112,134 L106,126 Z" fill="#ff3d7f" %s/>' % _st(2))
        if layer == "front":
            # a heart-tipped sceptre
            hx, hy = _torso_pt(p, 138, 128)
            o += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
                  '<path d="M%s,%s L%s,%s" stroke="#ffd23f" stroke-width="3" stroke-linecap="round"/>'
                  % (hx, hy + 30, hx + 8, hy - 50, INK, hx, hy + 30, hx + 8, hy - 50))
            o += _g('<path d="M0,8 C-14,-2 -12,-16 -2,-14 C0,-13 0,-12 0,-10 C0,-12 0,-13 2,-14 C12,-16 14,-2 0,8 Z" '
                    'fill="#ff3d7f" %s/>' % _st(2.5), "translate(%s,%s) scale(1.4)" % (hx + 8, hy - 56))
    if f == "flame_lord":
        if layer == "back":
            for x, r, s in ((86, -30, 0.8), (110, 0, 0.95), (134, 30, 0.8)):
                o += _head(p, '<path transform="translate(%s,56) rotate(%s) scale(%s)" d="M0,4 C-16,0 -16,-22 -6,-36 '
                              'C-6,-24 0,-22 2,-30 C6,-40 2,-48 -2,-56 C16,-48 22,-24 14,-8 C18,-10 18,-18 16,-24 '
                              'C24,-10 16,6 0,4 Z" fill="#ff7a1f" %s/>' % (x, r, s, _st(2.5)))
        if layer == "torso":
            o += ('<defs>%s</defs><path d="M66,114 C62,94 82,86 96,98 L92,120 Z M128,102 C138,88 160,94 156,114 '
                  'L134,120 Z" fill="url(#%sau)" %s/>' % (_gold(uid), uid, _st(2.5)))
        if layer == "front":
            # a flaming sword held high
            hx, hy = _torso_pt(p, 140, 124)
            o += ('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="#ffe27a" %s/>'
                  % (hx - 3, hy, hx + 12, hy - 70, hx + 16, hy - 68, hx + 5, hy + 2, _st(2.5)))
            o += '<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % (
                hx - 10, hy + 2, hx + 12, hy + 6, INK)
            o += _flame_tongue(hx + 14, hy - 62, 14, 1.0, "#ff7a1f")
    if f == "third_eye":
        if layer == "face":
            o += ('<path d="M96,56 C104,44 124,44 132,56 C124,66 104,66 96,56 Z" fill="#fff" %s/>'
                  '<circle cx="114" cy="56" r="6" fill="#7df9ff" %s/><circle cx="114" cy="56" r="2.5" fill="%s"/>'
                  % (_st(2.5), _st(1.5), INK))
        if layer == "torso":
            # tentacles in place of legs
            for x, bend in ((80, -10), (96, -4), (112, 4), (128, 10)):
                o += ('<path d="M%s,150 C%s,172 %s,186 %s,196" fill="none" stroke="%s" stroke-width="12" '
                      'stroke-linecap="round"/><path d="M%s,150 C%s,172 %s,186 %s,196" fill="none" stroke="%s" '
                      'stroke-width="6.5" stroke-linecap="round"/>'
                      % (x, x + bend, x - bend, x + bend, INK, x, x + bend, x - bend, x + bend,
                         _demon_body(p) if demon else body))
    if f == "chaos" and layer == "back":
        # a ring of chaos orbs circling head and shoulders
        for k in range(7):
            a = math.radians(190 + k * 27)
            x, y = 114 + 50 * math.cos(a), 86 + 60 * math.sin(a)
            o += '<circle cx="%.1f" cy="%.1f" r="8" fill="%s" %s/>' % (x, y, ("#ff3d7f", "#7df9ff", "#b37dff")[k % 3],
                                                                     _st(2))
        o += ('<ellipse cx="114" cy="86" rx="50" ry="60" fill="none" stroke="#ff3d7f" stroke-width="2.5" '
              'opacity="0.8"/>')
    if f == "chaos" and layer == "torso":
        # a second pair of arms
        o += ('<ellipse cx="136" cy="148" rx="8" ry="12" transform="rotate(-60 136 148)" fill="%s" %s/>'
              '<ellipse cx="78" cy="146" rx="7" ry="11" transform="rotate(40 78 146)" fill="%s" %s/>'
              % (shade(body, -0.1), _st(), shade(body, -0.25), _st()))
    if f == "emperor":
        if layer == "back":
            # a great halo and a royal cape hanging behind
            o += ('<defs>%s</defs><circle cx="114" cy="76" r="50" fill="none" stroke="%s" stroke-width="10"/>'
                  '<circle cx="114" cy="76" r="50" fill="none" stroke="url(#%sau)" stroke-width="5.5"/>'
                  % (_gold(uid), INK, uid))
            for k in range(12):
                a = math.radians(k * 30)
                o += ('<path d="M%.1f,%.1f L%.1f,%.1f" stroke="#ffe27a" stroke-width="3" %s/>'
                      % (114 + 52 * math.cos(a), 76 + 52 * math.sin(a), 114 + 58 * math.cos(a), 76 + 58 * math.sin(a),
                         'stroke-linecap="round"'))
            o += ('<path d="M86,104 C70,130 62,160 58,190 C84,184 112,186 132,176 C124,150 114,122 104,108 Z" '
                  'fill="#a3122e" %s/><path d="M60,186 C86,180 112,182 130,172" fill="none" stroke="#fff1e0" '
                  'stroke-width="7"/><path d="M60,186 C86,180 112,182 130,172" fill="none" stroke="#ffd23f" '
                  'stroke-width="2.5"/>' % _st())
        if layer == "face":
            o += ('<path d="M88,52 L85,22 L100,36 L110,14 L120,36 L135,22 L132,52 Z" fill="url(#%sau)" %s/>'
                  '<circle cx="110" cy="40" r="4.5" fill="#e8303c" %s/><circle cx="95" cy="44" r="3" fill="#3d7be8"/>'
                  '<circle cx="125" cy="44" r="3" fill="#3d7be8"/>' % (uid, _st(2.5), _st(1.5)))
        if layer == "torso":
            o += ('<path d="M68,114 C64,96 82,90 94,98 L90,118 Z M130,102 C140,90 158,96 154,112 L134,118 Z" '
                  'fill="url(#%sau)" %s/>' % (uid, _st(2.5)))
        if layer == "front":
            hx, hy = _torso_pt(p, 138, 128)
            o += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="7" stroke-linecap="round"/><path d="M%s,%s '
                  'L%s,%s" stroke="#ffc21f" stroke-width="3.5" stroke-linecap="round"/>'
                  % (hx - 2, hy + 34, hx + 10, hy - 56, INK, hx - 2, hy + 34, hx + 10, hy - 56))
            o += ('<circle cx="%s" cy="%s" r="9" fill="#e8303c" %s/><path d="M%s,%s L%s,%s L%s,%s" fill="none" '
                  'stroke="#ffc21f" stroke-width="3"/>' % (hx + 10, hy - 62, _st(2.5), hx + 2, hy - 68, hx + 10, hy - 80,
                                                           hx + 18, hy - 68))
    return o


# ---------------------------------------------------------------- the body part

def hero_body(p, demon=False, uid="b"):
    body = _demon_body(p) if demon else p["body"]
    belly = hue_shift(p["belly"], 0, 0.1) if demon else p["belly"]
    g = rad_grad(uid + "bg", [(0, shade(body, 0.35)), (0.7, body), (1, shade(body, -0.25))], 0.4, 0.35, 0.7)
    hg, horns = _horns(p, demon, uid)
    b = _build(p)
    out = "<defs>%s%s</defs>" % (g, hg)
    out += hero_feature(p, "back", demon, uid)
    out += _accessory(p, "back", demon)
    torso = ""
    if b["feet"]:
        torso += ('<ellipse cx="90" cy="164" rx="11" ry="8" fill="%s" %s/>'
                  '<ellipse cx="114" cy="166" rx="12" ry="8" fill="%s" %s/>' % (shade(body, -0.2), _st(), body, _st()))
    torso += '<ellipse cx="84" cy="126" rx="8" ry="12" fill="%s" %s/>' % (shade(body, -0.25), _st())
    torso += '<ellipse cx="102" cy="132" rx="32" ry="30" fill="url(#%sbg)" %s/>' % (uid, _st())
    torso += '<ellipse cx="110" cy="138" rx="18" ry="19" fill="%s"/>' % belly
    if demon:
        torso += ('<path d="M110,154 C100,148 100,136 106,126 C106,134 110,134 112,128 C118,136 120,148 110,154 Z" '
                  'fill="#ff7a1f" %s/><path d="M110,150 C106,146 106,140 109,136 C111,140 114,144 110,150 Z" '
                  'fill="#fff36b"/>' % _st(2))
    torso += hero_feature(p, "torso", demon, uid)
    out += _torso(p, torso)
    head = '<path d="M80,76 L62,62 L78,94 Z" fill="%s" %s/>' % (shade(body, -0.1), _st())
    head += horns
    head += '<circle cx="110" cy="82" r="38" fill="url(#%sbg)" %s/>' % (uid, _st())
    head += hero_feature(p, "head", demon, uid)
    head += _eye_face(p, demon, uid) if p.get("build") == "orb" else _face(p, demon, uid)
    head += _accessory(p, "head", demon)
    head += hero_feature(p, "face", demon, uid)
    out += _head(p, head)
    # the near arm raised a little, claws when transformed
    arm = '<ellipse cx="130" cy="128" rx="9" ry="13" transform="rotate(-35 130 128)" fill="%s" %s/>' % (body, _st())
    if demon:
        arm += ('<path d="M138,118 L150,110 M140,122 L153,118 M139,126 L151,127" stroke="#fff" '
                'stroke-width="3" stroke-linecap="round"/>')
    arm += _accessory(p, "neck", demon)
    out += _torso(p, arm)
    out += hero_feature(p, "front", demon, uid)
    return out


# ---------------------------------------------------------------- the demon form's aura

def _flame_ring(cx, cy, rx, ry, n, lift, seed):
    """A closed outline of flame tongues round an ellipse; the tongues lean upwards."""
    rng = random.Random(seed)
    pts = []
    for k in range(n):
        a0 = 2 * math.pi * k / n - math.pi / 2
        a1 = a0 + math.pi / n
        up = max(0.0, -math.sin(a1))
        tip_r = 1.18 + 0.22 * up + rng.uniform(-0.04, 0.06)
        tx = cx + rx * tip_r * math.cos(a1) * (0.8 + 0.2 * up)
        ty = cy + ry * tip_r * math.sin(a1) - lift * (0.35 + up)
        vx, vy = cx + rx * math.cos(a0), cy + ry * math.sin(a0)
        pts.append(((vx, vy), (tx, ty)))
    d = "M%.1f,%.1f " % pts[0][0]
    for k, (v, t) in enumerate(pts):
        nv = pts[(k + 1) % n][0]
        mx, my = (v[0] + nv[0]) / 2, (v[1] + nv[1]) / 2
        # each tongue: a soft climb to its tip and a sharper fall to the next valley
        d += "Q%.1f,%.1f %.1f,%.1f Q%.1f,%.1f %.1f,%.1f " % (
            (v[0] + t[0]) / 2 - (t[1] - v[1]) * 0.12, (v[1] + t[1]) / 2 + (t[0] - v[0]) * 0.12, t[0], t[1],
            (mx + t[0]) / 2, (my + t[1]) / 2 + 4, nv[0], nv[1])
    return d + "Z"


AURA_COLOURS = {
    "fire": ["#fff6b0", "#ffc21f", "#ff7a1f", "#e8303c"],
    "ice": ["#ffffff", "#bff4ff", "#5ac8f0", "#2a6bd6"],
    "thunder": ["#ffffff", "#fff36b", "#b38cff", "#5a2cc7"],
    "shadow": ["#e6d9ff", "#a27dff", "#5a2c9e", "#2a1050"],
    "bone": ["#f4ffe6", "#b6ff9a", "#5ac87a", "#1f6b4a"],
    "love": ["#fff0f8", "#ff9ad0", "#ff3d8a", "#a3124e"],
    "abyss": ["#f0ffff", "#7df9ff", "#2c7de8", "#1a1f8a"],
    "chaos": ["#fff0ff", "#ff7de8", "#7d3dff", "#14b8a6"],
    "gold": ["#ffffff", "#fff1a0", "#ffc21f", "#c7500c"],
    "earth": ["#fff1c9", "#ffb347", "#c7641c", "#5a3a1a"],
}


AURA_SHAPES = {
    "fire": (1.0, 1.0, 1.0, 0), "ice": (0.8, 1.3, 1.6, -6), "thunder": (1.35, 0.85, 0.6, 0),
    "shadow": (0.9, 1.35, 2.0, 10), "bone": (1.15, 0.8, 0.4, 26), "love": (1.2, 1.05, 1.2, -8),
    "abyss": (1.25, 1.15, 0.5, 8), "chaos": (1.4, 1.0, 1.3, 0), "gold": (1.2, 1.2, 1.5, -4),
    "earth": (1.4, 0.75, 0.5, 16),
}


def hero_aura(p, index, uid="a"):
    """The demon form's power: solid inked flames behind it, bigger for the dearer heroes,
    in the colour of the hero's element, with embers flying round the dearest."""
    kind = p.get("aura", "fire")
    cols = AURA_COLOURS[kind]
    g = rad_grad(uid + "ag", [(0, cols[0]), (0.45, cols[1]), (0.8, cols[2]), (1, cols[3])], 0.5, 0.58, 0.6)
    t = (index - 1) / 14.0
    # it may flare far to the right and above, but not to the left, off the screen
    # each element burns in its own shape: width, height, rise and a drop below the feet
    kx, ky, kl, dy = AURA_SHAPES[kind]
    rx, ry = (44 + 18 * t) * kx, (54 + 18 * t) * ky
    n = 6 + index % 5
    cx, cy = 62 + rx, 114 + dy
    outer = _flame_ring(cx, cy, rx, ry, n, (14 + 14 * t) * kl, index)
    inner = _flame_ring(cx, cy + 6, rx * 0.66, ry * 0.66, max(5, n - 2), 10 + 10 * t, index + 50)
    o = ('<defs>%s</defs><path d="%s" fill="url(#%sag)" %s/><path d="%s" fill="%s" opacity="0.85" %s/>'
         % (g, outer, uid, _st(3.4), inner, cols[1], _st(2)))
    # embers: one more for every two steps up the price list
    rng = random.Random(index * 7)
    for k in range(index // 2):
        a = math.radians(-170 + 160 * k / max(1, index // 2 - 1) if index // 2 > 1 else -90)
        r = 1.15 + rng.uniform(0, 0.25)
        x, y = cx + rx * r * math.cos(a), cy - 8 + ry * r * math.sin(a)
        x = max(x, 76)
        s = 0.35 + 0.25 * rng.random()
        o += _flame_tongue(x, y, rng.uniform(-20, 20), s, cols[2], cols[0], 1.8)
    return o


# ---------------------------------------------------------------- parts

# the demon form is drawn this much larger, about a point at its back (so it grows forward)
DEMON_SCALE = 1.1
DEMON_CENTRE = (60, 124)
# a hero's size is taken about this point, high on its back, so a larger hero grows down
# and forward rather than off the left of the screen
SIZE_CENTRE = (60, 100)
# the drawing sits this much lower than the box's origin row, so crests and wings clear the
# gallery frame's top
DROP = 6
# parts are drawn with this much room round the 200-unit box, so wings and flames are never cut
HERO_MARGIN = 100


def _scaled(pt, centre, k):
    return (centre[0] + (pt[0] - centre[0]) * k, centre[1] + (pt[1] - centre[1]) * k)


def hero_full(p, demon=False, uid="h"):
    return "".join(svg for _, svg, _ in hero_parts(p, demon, uid))


def hero_parts(p, demon=False, uid="h"):
    """Ordered (name, svg, pivot) parts, back to front; pivots in the 200 box. The near
    wing ("wing_front") is drawn behind the body too: raised, it would hide the face."""
    index = p.get("index", 1)
    parts = []
    if demon:
        parts.append(("aura", hero_aura(p, index, uid + "a"), (116, 120)))
    parts += [("wing_back", hero_wing(p, False, demon, uid + "w1"), WING_BACK),
              ("wing_front", hero_wing(p, True, demon, uid + "w2"), WING_FRONT),
              ("tail", hero_tail(p, demon, uid + "t"), _torso_pt(p, 84, 150)),
              ("body", hero_body(p, demon, uid + "b"), (108, 120))]
    # a part a hero goes without (the fox's wings, the hooded shadow's tail) is a speck hidden
    # behind the body: the bone stays, for the movements that turn it
    parts = [(n, svg or '<circle cx="%s" cy="%s" r="3" fill="%s" opacity="0.05"/>' % (pv[0], pv[1], p["body"]), pv)
             for n, svg, pv in parts]
    k = p.get("size", 1.0)
    parts = [(n, _g(_about(SIZE_CENTRE[0], SIZE_CENTRE[1], k, svg), "translate(0,%s)" % DROP),
              (pv[0] + (pv[0] - SIZE_CENTRE[0]) * (k - 1), pv[1] + (pv[1] - SIZE_CENTRE[1]) * (k - 1) + DROP))
             for n, svg, pv in parts]
    if demon:
        parts = [(n, _about(DEMON_CENTRE[0], DEMON_CENTRE[1], DEMON_SCALE, svg), _scaled(pv, DEMON_CENTRE, DEMON_SCALE))
                 for n, svg, pv in parts]
    return parts
