#!/usr/bin/python3
"""Writes the armature files (heroes, bosses, effects) and the cup's particle
emitter. The part pictures come from build_pictures.py, which records how
each was cropped so the bones can put them back where they were drawn."""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "res")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import characters as ch  # noqa: E402

CROPS = json.load(open(os.path.join(ROOT, "build", "assets", "crops.json")))
HEROES = json.load(open(os.path.join(ROOT, "assets-src", "art", "heroes.json"), encoding="utf-8"))
BOSSES = json.load(open(os.path.join(ROOT, "assets-src", "art", "bosses.json"), encoding="utf-8"))
for _i, _p in enumerate(HEROES, 1):
    _p["index"] = _i


def r2(v):
    return round(v, 4)


def placed_bone(name, rel, pivot_units, units, origin_units, z, opacity=255, parent="root"):
    """A bone showing a cropped part picture so that the picture lands where it
    was drawn; the bone's origin is the part's pivot (its joint)."""
    c = CROPS[rel]
    cw = c["canvas"][0]
    k = cw / float(units)
    x0, y0, x1, y1 = c["box"]
    px, py = pivot_units[0] * k, pivot_units[1] * k
    ox, oy = origin_units[0] * k, origin_units[1] * k
    return {"name": name, "parent": parent, "image": rel,
            "pivot": [r2((px - x0) / (x1 - x0)), r2(1 - (py - y0) / (y1 - y0))],
            "position": [r2(px - ox), r2(oy - py)], "z": z, "opacity": opacity}


def key(frame, **kw):
    k = {"frame": frame}
    k.update(kw)
    return k


def increasing(keys):
    """Key frames must come in strictly increasing frame order: where two share a
    frame the later one wins."""
    out = []
    for k in keys:
        if out and out[-1]["frame"] == k["frame"]:
            out[-1] = k
        else:
            out.append(k)
    return out


def show(bones, visible, duration):
    """Opacity tracks that show one set of bones and hide the rest for a whole movement."""
    return {b: [key(0, opacity=255 if b in visible else 0, tween=False),
                key(duration, opacity=255 if b in visible else 0)] for b in bones}


def hero(i, p):
    parts = ch.hero_parts(p, False)
    dparts = ch.hero_parts(p, True)
    bones = [{"name": "root"}]
    normal, demon = [], []
    # the parts were drawn with a margin round the 200-unit box
    m = ch.HERO_MARGIN
    units, origin = 200 + 2 * m, (100 + m, 112 + m)
    for z, (name, _, pivot) in enumerate(parts, 1):
        bones.append(placed_bone(name, "data/guge/hero%02d/%s.png" % (i, name), (pivot[0] + m, pivot[1] + m),
                                 units, origin, z))
        normal.append(name)
    for z, (name, _, pivot) in enumerate(dparts):
        bones.append(placed_bone("d_" + name, "data/guge/hero%02d/d_%s.png" % (i, name), (pivot[0] + m, pivot[1] + m),
                                 units, origin, z, opacity=0))
        demon.append("d_" + name)
    # the claw swipe in front of the demon, seen only while it strikes
    bones.append({"name": "slash", "parent": "root", "image": "data/guge/zhuazi/slash.png", "position": [76, 12],
                  "z": 6, "opacity": 0})
    setup = {b["name"]: b for b in bones}
    everyone = normal + demon

    def rot(b, frames):
        base = setup[b].get("rotation", 0)
        return [key(f, rotation=base + r) for f, r in frames]

    def pos(b, frames):
        bx, by = setup[b].get("position", [0, 0])
        return [key(f, position=[r2(bx + dx), r2(by + dy)]) for f, dx, dy in frames]

    fly = show(normal, set(normal), 30)
    # it bobs down, not up: raised wings and crests already reach the gallery frame's top
    fly["root"] = pos("root", [(0, 0, 0), (15, 0, -4), (30, 0, 0)])
    fly["wing_back"] = rot("wing_back", [(0, 0), (8, 0), (20, 24), (30, 0)])
    fly["wing_front"] = rot("wing_front", [(0, 0), (8, 0), (20, 26), (30, 0)])
    fly["tail"] = rot("tail", [(0, 0), (15, 10), (30, 0)])
    for b in ("wing_back", "wing_front", "tail"):
        for k in fly[b]:
            k["opacity"] = 255

    make = show(everyone, set(demon), 40)
    make["root"] = pos("root", [(0, 0, 0), (20, 0, 6), (40, 0, 0)])
    make["d_aura"] = [key(0, scale=1.0, opacity=210), key(20, scale=[1.04, 1.12], opacity=255),
                      key(40, scale=1.0, opacity=210)]
    make["d_wing_back"] = [dict(k, opacity=255) for k in rot("d_wing_back", [(0, 0), (12, 0), (28, 20), (40, 0)])]
    make["d_wing_front"] = [dict(k, opacity=255) for k in rot("d_wing_front", [(0, 0), (12, 0), (28, 22), (40, 0)])]

    kill = show(everyone, set(demon), 24)
    kill["root"] = pos("root", [(0, 0, 0), (5, 34, 6), (12, 10, 0), (24, 0, 0)])
    kill["d_body"] = [dict(k, opacity=255) for k in rot("d_body", [(0, 0), (5, 8), (14, -4), (24, 0)])]
    kill["d_wing_front"] = [dict(k, opacity=255) for k in rot("d_wing_front", [(0, 0), (5, 0), (16, 26), (24, 0)])]
    kill["d_wing_back"] = [dict(k, opacity=255) for k in rot("d_wing_back", [(0, 0), (5, 0), (16, 22), (24, 0)])]
    kill["d_aura"] = [key(0, scale=1.0, opacity=230), key(5, scale=[1.08, 1.25], opacity=255),
                      key(24, scale=1.0, opacity=230)]
    kill["slash"] = [key(0, opacity=0, scale=0.5, rotation=-20), key(3, opacity=255, scale=0.8, rotation=-10),
                     key(12, opacity=0, scale=1.3, rotation=10), key(24, opacity=0, scale=1.3, rotation=10)]

    movements = [{"name": "fly", "duration": 30, "loop": True, "tracks": fly},
                 {"name": "make", "duration": 40, "loop": True, "tracks": make},
                 {"name": "kill", "duration": 24, "loop": True, "tracks": kill}]
    return {"name": "hero%02d" % i, "bones": bones, "movements": movements}


def boss(i, b):
    bones = [{"name": "root"}]
    moods = ["normal", "fear", "hit"]
    for z, mood in enumerate(moods):
        rel = "data/guge/boss%02d/%s.png" % (i, mood)
        c = CROPS[rel]
        x0, y0, x1, y1 = c["box"]
        half = c["canvas"][0] / 2.0
        bones.append({"name": mood, "parent": "root", "image": rel, "pivot": [0.5, 0.5],
                      "position": [r2((x0 + x1) / 2.0 - half), r2(half - (y0 + y1) / 2.0)], "z": z,
                      "opacity": 255 if mood == "normal" else 0})
    setup = {bn["name"]: bn for bn in bones}
    wait = show(moods, {"normal"}, 60)
    wait["root"] = [key(0, position=[0, 0]), key(30, position=[0, 8]), key(60, position=[0, 0])]
    # A boss stands with its centre at x 544 and reaches nearly to the screen's edge: it
    # breathes and flinches upward and inward, never wider than it stands.
    wait["normal"] = [key(0, opacity=255, scale=[1, 1]), key(30, opacity=255, scale=[0.98, 1.03]),
                      key(60, opacity=255, scale=[1, 1])]
    fear = show(moods, {"fear"}, 30)
    fear["root"] = [key(f, position=[(-5 if (f // 3) % 2 else 1), 0]) for f in range(0, 31, 3)]
    fear["fear"] = [key(0, opacity=255, scale=0.94), key(15, opacity=255, scale=0.9), key(30, opacity=255, scale=0.94)]
    # Only kill hits play it, and those land while the boss cowers: it settles back on
    # the frightened face, which its fear state keeps until the boss recovers.
    hit = {"hit": [key(0, opacity=255, scale=[0.92, 1.08]), key(6, opacity=255, scale=[1.0, 0.96]),
                   key(14, opacity=255, scale=1.0, tween=False), key(16, opacity=0), key(20, opacity=0)],
           "fear": [key(0, opacity=0, tween=False), key(16, opacity=255, scale=0.94), key(20, opacity=255, scale=0.94)],
           "normal": [key(0, opacity=0), key(20, opacity=0)],
           "root": [key(0, position=[0, 0]), key(3, position=[2, 10]), key(8, position=[-5, -3]),
                    key(14, position=[1, 1]), key(20, position=[0, 0])]}
    _ = setup
    return {"name": "boss%02d" % i, "bones": bones,
            "movements": [{"name": "wait", "duration": 60, "loop": True, "tracks": wait},
                          {"name": "fear", "duration": 30, "loop": True, "tracks": fear},
                          {"name": "hit", "duration": 20, "loop": False, "tracks": hit}]}


def yanwu():
    import math
    bones = [{"name": "root"}]
    puffs = []
    for k in range(6):
        a = math.radians(k * 60 + 15)
        bones.append({"name": "puff%d" % k, "parent": "root", "image": "data/guge/yanwu/puff.png",
                      "position": [r2(18 * math.cos(a)), r2(18 * math.sin(a))], "z": k, "scale": 0.3})
        puffs.append(("puff%d" % k, a))
    bones.append({"name": "ring", "parent": "root", "image": "data/guge/yanwu/ring.png", "z": 10, "opacity": 0})
    bones.append({"name": "finger", "parent": "root", "image": "data/guge/yanwu/finger.png", "pivot": [0.38, 0.9],
                  "position": [0, 0], "z": 11, "opacity": 0})
    smoke = {"ring": [key(0, opacity=0), key(36, opacity=0)], "finger": [key(0, opacity=0), key(36, opacity=0)]}
    for name, a in puffs:
        smoke[name] = [key(0, position=[r2(10 * math.cos(a)), r2(10 * math.sin(a))], scale=0.3, opacity=255, rotation=0),
                       key(14, position=[r2(34 * math.cos(a)), r2(34 * math.sin(a))], scale=1.0, opacity=230),
                       key(36, position=[r2(52 * math.cos(a)), r2(52 * math.sin(a))], scale=1.4, opacity=0,
                           rotation=40)]
    tap = {name: [key(0, opacity=0), key(40, opacity=0)] for name, _ in puffs}
    tap["finger"] = [key(0, position=[0, 10], opacity=255), key(8, position=[0, -6], opacity=255),
                     key(16, position=[0, 10], opacity=255), key(40, position=[0, 10], opacity=255)]
    tap["ring"] = [key(0, scale=0.2, opacity=0, tween=False), key(8, scale=0.3, opacity=255),
                   key(30, scale=1.3, opacity=0), key(40, scale=1.3, opacity=0)]
    return {"name": "yanwu", "bones": bones,
            "movements": [{"name": "yanwuxiaoguo", "duration": 36, "loop": False, "tracks": smoke},
                          {"name": "dianjipingmu", "duration": 40, "loop": True, "tracks": tap}]}


def baodian():
    bones = [{"name": "root"},
             {"name": "flash", "parent": "root", "image": "data/guge/baodian_1/flash.png", "z": 0},
             {"name": "burst", "parent": "root", "image": "data/guge/baodian_1/burst.png", "z": 1}]
    # A kill hit lands every few tenths of a second on a boss about 150 points wide: the
    # bursts stay smaller than the boss, so it still shows round them as it takes the blows.
    tr = {"flash": [key(0, scale=0.4, opacity=255), key(20, scale=1.4, opacity=0), key(30, scale=1.4, opacity=0)],
          "burst": [key(0, scale=0.2, rotation=0, opacity=255), key(8, scale=0.8, rotation=16, opacity=255),
                    key(24, scale=1.05, rotation=40, opacity=0), key(30, scale=1.05, rotation=45, opacity=0)]}
    return {"name": "baodian_1", "bones": bones,
            "movements": [{"name": "baodian1", "duration": 30, "loop": False, "tracks": tr}]}


def wuliao():
    bones = [{"name": "root"}]
    tr = {}
    for k, (y, delay) in enumerate([(-40, 0), (-14, 6), (12, 3), (38, 9), (60, 12), (-26, 14), (26, 10)]):
        n = "line%d" % k
        bones.append({"name": n, "parent": "root", "image": "data/guge/wuliao1/line.png", "pivot": [0, 0.5],
                      "position": [0, y], "z": k, "opacity": 0, "scale": [0.6 + 0.1 * (k % 4), 1]})
        tr[n] = increasing([key(0, position=[40, y], opacity=0, tween=False), key(delay, position=[40, y], opacity=0),
                            key(delay + 2, position=[20, y], opacity=255),
                            key(min(19, delay + 8), position=[-120, y], opacity=0),
                            key(20, position=[-120, y], opacity=0)])
    return {"name": "wuliao1", "bones": bones,
            "movements": [{"name": "suduxian", "duration": 20, "loop": True, "tracks": tr}]}


def baozha():
    bones = [{"name": "root"},
             {"name": "smoke", "parent": "root", "image": "data/guge/baozha_donghua/smoke.png", "z": 0, "opacity": 0},
             {"name": "fire", "parent": "root", "image": "data/guge/baozha_donghua/fire.png", "z": 1}]
    tr = {"fire": [key(0, scale=0.2, opacity=255), key(8, scale=1.1, opacity=255), key(24, scale=1.5, opacity=0),
                   key(40, scale=1.5, opacity=0)],
          "smoke": [key(0, scale=0.5, opacity=0), key(8, scale=0.9, opacity=220), key(40, scale=1.7, opacity=0)]}
    return {"name": "baozha_donghua", "bones": bones,
            "movements": [{"name": "baozha_donghua", "duration": 40, "loop": False, "tracks": tr}]}


def shandian():
    bones = [{"name": "root"},
             {"name": "glow", "parent": "root", "image": "data/guge/shandian/glow.png", "z": 0},
             {"name": "bolt", "parent": "root", "image": "data/guge/shandian/bolt.png", "pivot": [0.2, 0.02],
              "scale": [1.2, 2.0], "z": 1}]
    # it flickers but stays solid most of its life: it strikes inside a near-white flash
    tr = {"bolt": [key(0, opacity=255, tween=False), key(4, opacity=150, tween=False), key(7, opacity=255, tween=False),
                   key(11, opacity=170, tween=False), key(14, opacity=255), key(26, opacity=255), key(36, opacity=0)],
          "glow": [key(0, scale=0.4, opacity=255), key(10, scale=1.4, opacity=230), key(36, scale=1.8, opacity=0)]}
    return {"name": "shandian", "bones": bones,
            "movements": [{"name": "heishandian", "duration": 36, "loop": False, "tracks": tr}]}


def bianshen():
    """The transformation's entry, played once where the hero stands: a white flash, a
    shock ring racing out and a burst of flame."""
    bones = [{"name": "root"},
             {"name": "burst", "parent": "root", "image": "data/guge/bianshen/burst.png", "z": 0},
             {"name": "flash", "parent": "root", "image": "data/guge/bianshen/flash.png", "z": 1},
             {"name": "ring", "parent": "root", "image": "data/guge/bianshen/ring.png", "z": 2}]
    tr = {"flash": [key(0, scale=0.4, opacity=255), key(6, scale=1.6, opacity=255), key(22, scale=2.4, opacity=0),
                    key(30, scale=2.4, opacity=0)],
          "ring": [key(0, scale=0.2, opacity=255), key(18, scale=2.8, opacity=120), key(26, scale=3.2, opacity=0),
                   key(30, scale=3.2, opacity=0)],
          "burst": [key(0, scale=0.3, rotation=0, opacity=255), key(8, scale=1.3, rotation=25, opacity=255),
                    key(24, scale=1.7, rotation=50, opacity=0), key(30, scale=1.7, rotation=50, opacity=0)]}
    return {"name": "bianshen", "bones": bones,
            "movements": [{"name": "bianshen", "duration": 30, "loop": False, "tracks": tr}]}


def write(rel, arm):
    doc = {"type": "armature", "version": 1, "frameRate": 60, "armatures": [arm]}
    path = os.path.join(RES, rel)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    for bone in arm["bones"]:
        if "image" in bone and not os.path.exists(os.path.join(RES, bone["image"])):
            sys.exit("%s: missing picture %s" % (rel, bone["image"]))


PARTICLES = [
    ("maxParticles", "integer", 70), ("emissionRate", "real", 40), ("duration", "real", -1),
    ("sourceVarianceX", "real", 60), ("sourceVarianceY", "real", 50),
    ("life", "real", 1.3), ("lifeVariance", "real", 0.4),
    ("speed", "real", 70), ("speedVariance", "real", 30),
    ("angle", "real", 90), ("angleVariance", "real", 180),
    ("gravityY", "real", -30),
    ("startSize", "real", 30), ("startSizeVariance", "real", 10), ("endSize", "real", 6),
    ("startSpin", "real", 0), ("endSpin", "real", 180), ("endSpinVariance", "real", 90),
    ("startColor", "array", [1, 0.92, 0.45, 1]), ("startColorVariance", "array", [0, 0.08, 0.2, 0]),
    ("endColor", "array", [1, 0.6, 0.1, 0]),
    ("blend", "string", "additive"), ("texture", "string", "jiangbei_lizi.png"),
]


def particles():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0"><dict>']
    for k, t, v in PARTICLES:
        if t == "array":
            val = "<array>%s</array>" % "".join("<real>%s</real>" % x for x in v)
        else:
            val = "<%s>%s</%s>" % (t, v, t)
        lines.append("  <key>%s</key>%s" % (k, val))
    lines.append("</dict></plist>")
    with open(os.path.join(RES, "data", "imgs", "jiangbei_lizi.plist"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    for i, p in enumerate(HEROES, 1):
        write("data/guge/hero%02d.ExportJson" % i, hero(i, p))
    for i, b in enumerate(BOSSES, 1):
        write("data/guge/boss%02d.ExportJson" % i, boss(i, b))
    write("data/guge/yanwu.ExportJson", yanwu())
    write("data/guge/baodian_1.ExportJson", baodian())
    write("data/guge/wuliao1.ExportJson", wuliao())
    write("data/guge/baozha_donghua.ExportJson", baozha())
    write("data/guge/shandian.ExportJson", shandian())
    write("data/guge/bianshen.ExportJson", bianshen())
    particles()
    print("armatures: %d files, particles: 1" % (len(HEROES) + len(BOSSES) + 6), file=sys.stderr)


if __name__ == "__main__":
    main()
