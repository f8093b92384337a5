"""Part pictures for the physics rigs: three bikes, one rider, the monster on wheels.

Each picture is drawn at 32 pixels per metre (the rig shows sprites at their texture's own size), facing
right, centred on its body's position. STYLE.md lists each part's size in metres, its pivot and where
the axles sit on each chassis; the table PARTS below is the source of those numbers.
"""

import math

from common import *  # noqa: F401,F403

PPM = 32
LINE = 1.3  # outline width of rig parts, pixels

# Per bike: chassis size (px), tyre diameter (px), axle positions as fractions of the chassis picture
# (x from the left, y from the top).
# Where the rider meets each bike, as fractions too: hips on the seat, hands on the grip, feet on the peg.
BIKES = [
    {"style": "dirt", "size": (84, 42), "tyre": 32, "rear": (0.15, 0.78), "front": (0.85, 0.78),
     "seat": (0.33, 0.20), "grip": (0.63, 0.12), "peg": (0.46, 0.64)},
    {"style": "heavy", "size": (92, 46), "tyre": 32, "rear": (0.15, 0.78), "front": (0.86, 0.78),
     "seat": (0.36, 0.23), "grip": (0.63, 0.12), "peg": (0.46, 0.64)},
    {"style": "sport", "size": (88, 38), "tyre": 31, "rear": (0.16, 0.80), "front": (0.84, 0.80),
     "seat": (0.30, 0.28), "grip": (0.61, 0.20), "peg": (0.44, 0.62)},
]


def chassis(index):
    bike = BIKES[index]
    w, h = bike["size"]
    main, dark, light = BIKE_COLOURS[index]
    style = bike["style"]
    rx, ry = bike["rear"][0] * w, bike["rear"][1] * h
    fx, fy = bike["front"][0] * w, bike["front"][1] * h
    pivot = (0.42 * w, 0.62 * h)
    head = (0.72 * w, 0.22 * h) if style != "sport" else (0.70 * w, 0.30 * h)
    b = ""
    # swing arm and fork reach the axles at rest
    b += path(f"M{pivot[0]:.1f},{pivot[1]:.1f} L{rx:.1f},{ry:.1f}", "none", INK, 4.2)
    b += path(f"M{pivot[0]:.1f},{pivot[1]:.1f} L{rx:.1f},{ry:.1f}", "none", STEEL_DK, 2.4)
    b += path(f"M{head[0]:.1f},{head[1]:.1f} L{fx:.1f},{fy:.1f}", "none", INK, 4.6)
    b += path(f"M{head[0]:.1f},{head[1]:.1f} L{fx:.1f},{fy:.1f}", "none", STEEL, 2.6)
    b += circle(f"{rx:.1f}", f"{ry:.1f}", 2.2, STEEL, INK, 1) + circle(f"{fx:.1f}", f"{fy:.1f}", 2.2, STEEL, INK, 1)
    # engine block
    b += rect(f"{0.36 * w:.1f}", f"{0.44 * h:.1f}", f"{0.22 * w:.1f}", f"{0.26 * h:.1f}", ROCK[3], 2, INK, LINE)
    b += rect(f"{0.39 * w:.1f}", f"{0.49 * h:.1f}", f"{0.16 * w:.1f}", f"{0.05 * h:.1f}", STEEL_DK)
    # exhaust
    if style == "heavy":
        for dy in (0.56, 0.66):
            b += path(f"M{0.38 * w:.1f},{dy * h:.1f} L{0.08 * w:.1f},{(dy - 0.06) * h:.1f}", "none", INK, 4)
            b += path(f"M{0.38 * w:.1f},{dy * h:.1f} L{0.08 * w:.1f},{(dy - 0.06) * h:.1f}", "none", STEEL, 2.2)
    else:
        b += path(f"M{0.40 * w:.1f},{0.50 * h:.1f} C{0.30 * w:.1f},{0.30 * h:.1f} {0.2 * w:.1f},{0.34 * h:.1f} "
                  f"{0.06 * w:.1f},{0.30 * h:.1f}", "none", INK, 4)
        b += path(f"M{0.40 * w:.1f},{0.50 * h:.1f} C{0.30 * w:.1f},{0.30 * h:.1f} {0.2 * w:.1f},{0.34 * h:.1f} "
                  f"{0.06 * w:.1f},{0.30 * h:.1f}", "none", STEEL, 2)
    if style == "dirt":
        # tall seat, slim tank, high fenders and a number plate
        b += path(f"M{0.08 * w:.1f},{0.22 * h:.1f} L{0.30 * w:.1f},{0.20 * h:.1f} L{0.44 * w:.1f},{0.44 * h:.1f} "
                  f"L{0.20 * w:.1f},{0.44 * h:.1f} Z", main, INK, LINE)
        b += path(f"M{0.28 * w:.1f},{0.20 * h:.1f} L{0.56 * w:.1f},{0.18 * h:.1f} L{0.58 * w:.1f},{0.26 * h:.1f} "
                  f"L{0.30 * w:.1f},{0.28 * h:.1f} Z", BOOT, INK, LINE)
        b += path(f"M{0.48 * w:.1f},{0.22 * h:.1f} L{0.70 * w:.1f},{0.20 * h:.1f} L{0.64 * w:.1f},{0.46 * h:.1f} "
                  f"L{0.46 * w:.1f},{0.46 * h:.1f} Z", main, INK, LINE)
        b += path(f"M{0.52 * w:.1f},{0.26 * h:.1f} L{0.66 * w:.1f},{0.25 * h:.1f}", "none", light, 1.4)
        b += path(f"M{0.74 * w:.1f},{0.34 * h:.1f} Q{0.88 * w:.1f},{0.30 * h:.1f} {0.99 * w:.1f},{0.44 * h:.1f} "
                  f"L{0.93 * w:.1f},{0.44 * h:.1f} Q{0.86 * w:.1f},{0.38 * h:.1f} {0.76 * w:.1f},{0.40 * h:.1f} Z",
                  main, INK, LINE)
        b += rect(f"{0.73 * w:.1f}", f"{0.06 * h:.1f}", f"{0.08 * w:.1f}", f"{0.22 * h:.1f}", SUIT, 1, INK, LINE)
        b += text(f"{0.77 * w:.1f}", f"{0.17 * h:.1f}", "1", 6.5, INK)
    elif style == "heavy":
        # big tank, wide seat, short fenders
        b += path(f"M{0.06 * w:.1f},{0.30 * h:.1f} L{0.36 * w:.1f},{0.26 * h:.1f} L{0.40 * w:.1f},{0.44 * h:.1f} "
                  f"L{0.14 * w:.1f},{0.46 * h:.1f} Z", dark, INK, LINE)
        b += path(f"M{0.26 * w:.1f},{0.24 * h:.1f} L{0.46 * w:.1f},{0.22 * h:.1f} L{0.48 * w:.1f},{0.32 * h:.1f} "
                  f"L{0.28 * w:.1f},{0.33 * h:.1f} Z", BOOT, INK, LINE)
        b += path(f"M{0.44 * w:.1f},{0.22 * h:.1f} Q{0.58 * w:.1f},{0.08 * h:.1f} {0.72 * w:.1f},{0.20 * h:.1f} "
                  f"L{0.66 * w:.1f},{0.46 * h:.1f} L{0.44 * w:.1f},{0.46 * h:.1f} Z", main, INK, LINE)
        b += path(f"M{0.50 * w:.1f},{0.20 * h:.1f} Q{0.58 * w:.1f},{0.13 * h:.1f} {0.66 * w:.1f},{0.19 * h:.1f}",
                  "none", light, 1.6)
        b += circle(f"{0.79 * w:.1f}", f"{0.26 * h:.1f}", 3.4, GLOW_HI, INK, LINE)
        b += path(f"M{0.76 * w:.1f},{0.46 * h:.1f} Q{0.87 * w:.1f},{0.36 * h:.1f} {0.96 * w:.1f},{0.50 * h:.1f}",
                  "none", INK, 3.4)
        b += path(f"M{0.76 * w:.1f},{0.46 * h:.1f} Q{0.87 * w:.1f},{0.36 * h:.1f} {0.96 * w:.1f},{0.50 * h:.1f}",
                  "none", main, 2)
    else:
        # sport: a full fairing, low seat and a raised tail
        b += path(f"M{0.04 * w:.1f},{0.22 * h:.1f} L{0.16 * w:.1f},{0.20 * h:.1f} L{0.38 * w:.1f},{0.36 * h:.1f} "
                  f"L{0.36 * w:.1f},{0.48 * h:.1f} L{0.14 * w:.1f},{0.40 * h:.1f} Z", main, INK, LINE)
        b += path(f"M{0.20 * w:.1f},{0.28 * h:.1f} L{0.40 * w:.1f},{0.34 * h:.1f} L{0.40 * w:.1f},{0.40 * h:.1f} "
                  f"L{0.24 * w:.1f},{0.36 * h:.1f} Z", BOOT)
        b += path(f"M{0.40 * w:.1f},{0.34 * h:.1f} Q{0.52 * w:.1f},{0.14 * h:.1f} {0.68 * w:.1f},{0.24 * h:.1f} "
                  f"L{0.86 * w:.1f},{0.36 * h:.1f} Q{0.94 * w:.1f},{0.48 * h:.1f} {0.84 * w:.1f},{0.62 * h:.1f} "
                  f"L{0.56 * w:.1f},{0.76 * h:.1f} L{0.40 * w:.1f},{0.70 * h:.1f} Z", main, INK, LINE)
        b += path(f"M{0.66 * w:.1f},{0.24 * h:.1f} L{0.74 * w:.1f},{0.10 * h:.1f} L{0.80 * w:.1f},{0.30 * h:.1f} Z",
                  VISOR_HI, INK, LINE)
        b += path(f"M{0.46 * w:.1f},{0.50 * h:.1f} L{0.80 * w:.1f},{0.44 * h:.1f}", "none", light, 1.6)
        b += path(f"M{0.50 * w:.1f},{0.62 * h:.1f} L{0.74 * w:.1f},{0.58 * h:.1f}", "none", dark, 1.6)
    # handlebar
    hb = (head[0] - 0.03 * w, head[1] - 0.12 * h)
    b += path(f"M{head[0]:.1f},{head[1]:.1f} L{hb[0]:.1f},{hb[1]:.1f} L{hb[0] - 0.06 * w:.1f},{hb[1] + 0.02 * h:.1f}",
              "none", INK, 2.2)
    return svg(w, h, b), w, h


def tyre(index, back):
    """A tyre with its rim. The back one carries the chain sprocket, the front one the brake disc, so
    the two read apart on the bike."""
    d = BIKES[index]["tyre"]
    main, dark, light = BIKE_COLOURS[index]
    c = d / 2
    b = circle(c, c, c - 0.8, BOOT, INK, 1.4)
    knobs = {"dirt": 14, "heavy": 16, "sport": 0}[BIKES[index]["style"]]
    for i in range(knobs):
        a = 2 * math.pi * i / knobs
        x, y = c + (c - 1.2) * math.cos(a), c + (c - 1.2) * math.sin(a)
        b += circle(f"{x:.2f}", f"{y:.2f}", 1.3, INK)
    b += circle(c, c, c * 0.62, dark, INK, 1)
    for i in range(5):  # spokes make the spin visible
        a = 2 * math.pi * i / 5
        end = (c + c * 0.6 * math.cos(a), c + c * 0.6 * math.sin(a))
        b += path(f"M{c:.1f},{c:.1f} L{end[0]:.2f},{end[1]:.2f}", "none", main, 1.6)
    if back:
        teeth = []
        for i in range(20):
            r = c * (0.36 if i % 2 == 0 else 0.31)
            a = 2 * math.pi * i / 20
            teeth.append((c + r * math.cos(a), c + r * math.sin(a)))
        b += poly(teeth, STEEL_DK, INK, 0.8)
    else:
        b += circle(c, c, c * 0.33, STEEL, INK, 0.8)
        for i in range(6):
            a = 2 * math.pi * i / 6
            b += circle(f"{c + c * 0.26 * math.cos(a):.2f}", f"{c + c * 0.26 * math.sin(a):.2f}", 0.6, STEEL_DK)
    b += circle(c, c, c * 0.22, main, INK, 1)
    b += circle(c, c, c * 0.08, STEEL)
    return svg(d, d, b), d, d


# Rider parts: drawn upright, long axis vertical, the joint nearer the torso at the top; facing right.
RIDER = {
    "rider_head": (22, 22),
    "rider_torso": (16, 32),
    "rider_upperarm": (8, 18),
    "rider_lowerarm": (7, 18),
    "rider_upperleg": (10, 22),
    "rider_lowerleg": (9, 24),
}


def rider_head():
    w, h = RIDER["rider_head"]
    b = circle(11, 11, 10, SUIT, INK, LINE)
    b += path("M3,8 Q11,1 19,8", "none", SUIT_ACCENT, 2.4)                # stripe over the crown
    b += path("M12,8 L21,9 Q21.5,14 18,15 L12,14 Z", VISOR, INK, 1)       # visor, facing right
    b += path("M14,9.5 L19,10", "none", VISOR_HI, 1.2)
    b += path("M13,16 Q18,18 19,16 L17,20 Q13,21 11,19 Z", SUIT_DK, INK, 1)  # chin guard
    return svg(w, h, b), w, h


def rider_torso():
    w, h = RIDER["rider_torso"]
    b = path("M3,2 Q8,0 13,2 L15,16 Q14,28 11,31 L5,31 Q2,28 1,16 Z", SUIT, INK, LINE)
    b += path("M9,3 L14,16", "none", SUIT_ACCENT, 2.2)
    b += rect(3, 26, 10, 5, BOOT, 1.5)                                     # belt and hips
    b += text(6.5, 15, "7", 7, SUIT_ACCENT)
    return svg(w, h, b), w, h


def limb(name, colour, accent, end=None):
    w, h = RIDER[name]
    b = rect(0.8, 0.8, w - 1.6, h - 1.6, colour, (w - 1.6) / 2, INK, LINE)
    b += rect(w / 2 - 1, 2, 2, h - 6, accent, 1)
    if end == "glove":
        b += rect(0.8, h - 6.5, w - 1.6, 5.7, BOOT, 2, INK, 1)
    elif end == "boot":
        b += path(f"M0.8,{h - 8} L{w - 1.5},{h - 8} L{w - 0.5},{h - 1} L0.8,{h - 1} Z", BOOT, INK, 1)
        b += rect(1.5, h - 2.2, w - 2.5, 1.2, STEEL_DK)
    return svg(w, h, b), w, h


def HELMET_SHAPE(shell):
    """A full-face helmet in profile, facing right, in a 24 x 24 box."""
    return (path("M3,15 Q2,3 13,3 Q22,3 22.5,11 L22.5,17 Q22.5,21 19,21 L7,21 Q3,21 3,15 Z", shell, INK, 1.5)
            + path("M13,9.5 L22.5,10.5 L22.5,14.5 L13.5,14.5 Q11.5,12 13,9.5 Z", VISOR, INK, 1)
            + path("M15,11.5 L21,12", "none", VISOR_HI, 1.3)
            + rect(8, 17.5, 7, 1.6, GOLD_DK if shell == GOLD else SUIT_DK, 0.8))


def helmet_armour(size):
    """The bought helmet: worn over the rider's own, falls off when it saves a head strike."""
    k = size / 24
    b = (f'<g transform="scale({k:.4f})">'
         + HELMET_SHAPE(GOLD)
         + path("M6,6 Q12,2.5 18,5", "none", AMBER_HI, 2)
         + "</g>")
    return svg(size, size, b), size, size


# Monster parts.
MONSTER_PARTS = {
    "monster_body": (112, 80),
    "monster_wheel": (40, 40),
    "monster_cutter": (48, 48),
    "monster_tongue": (40, 14),
    "monster_jaw": (56, 20),
    "monster_arm": (56, 12),
}


def monster_body():
    w, h = MONSTER_PARTS["monster_body"]
    b = path("M8,60 Q2,30 24,14 Q50,-2 80,10 Q106,20 108,46 Q110,66 96,74 L18,76 Q8,72 8,60 Z",
             MONSTER, INK, 2.2)
    b += path("M20,22 Q46,6 78,14", "none", MONSTER_HI, 4, 'opacity="0.8"')
    for x, y in [(30, 14), (50, 8), (70, 9)]:                                # horns
        b += poly([(x - 6, y + 4), (x + 2, y - 12), (x + 6, y + 4)], TEETH, INK, 1.6)
    b += circle(70, 34, 14, TEETH, INK, 2)                                   # one big eye, looking ahead
    b += circle(75, 34, 7, MONSTER_EYE, INK, 1.5)
    b += circle(77, 33, 3, INK)
    b += circle(73, 30, 1.6, "#ffffff")
    b += path("M56,20 L84,26", "none", INK, 3.2)                             # angry brow
    b += path("M52,54 Q80,64 108,48 L106,58 Q80,74 52,62 Z", MONSTER_MOUTH, INK, 1.6)  # grin
    for i in range(6):
        x = 58 + i * 8
        b += poly([(x, 55 + i * 0.2), (x + 4, 63), (x + 7, 55 - i * 0.6)], TEETH, INK, 1)
    for x in (18, 34):                                                       # armour bolts
        b += circle(x, 60, 2.5, STEEL, INK, 1)
    return svg(w, h, b), w, h


def monster_wheel():
    w, h = MONSTER_PARTS["monster_wheel"]
    c = w / 2
    b = ""
    for i in range(10):  # studs
        a = 2 * math.pi * i / 10
        stud = [(c + r * math.cos(a + da), c + r * math.sin(a + da)) for r, da in ((17, -0.15), (19.5, 0), (17, 0.15))]
        b += poly(stud, STEEL, INK, 0.8)
    b += circle(c, c, 17, BOOT, INK, 1.6)
    b += circle(c, c, 10, MONSTER_DK, INK, 1.2)
    for i in range(3):
        a = 2 * math.pi * i / 3
        b += path(f"M{c},{c} L{c + 9 * math.cos(a):.2f},{c + 9 * math.sin(a):.2f}", "none", MONSTER_HI, 2.4)
    b += circle(c, c, 3, MONSTER_EYE, INK, 1)
    return svg(w, h, b), w, h


def monster_cutter():
    w, h = MONSTER_PARTS["monster_cutter"]
    c = w / 2
    pts = []
    for i in range(24):
        a = 2 * math.pi * i / 24
        r = 23 if i % 2 == 0 else 18
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    b = poly(pts, STEEL, INK, 1.4)
    b += circle(c, c, 13, STEEL_DK, INK, 1)
    b += circle(c, c, 7, RED, INK, 1.2)
    for i in range(4):
        a = 2 * math.pi * i / 4 + 0.4
        b += circle(f"{c + 10 * math.cos(a):.2f}", f"{c + 10 * math.sin(a):.2f}", 1.5, INK)
    return svg(w, h, b), w, h


def monster_tongue():
    w, h = MONSTER_PARTS["monster_tongue"]
    b = path("M1,4 Q20,0 33,4 Q39,7 33,10 Q20,14 1,10 Z", "#ff5f8f", INK, 1.3)
    b += path("M4,7 L28,7", "none", "#c22a5e", 1.2)
    return svg(w, h, b), w, h


def monster_jaw():
    w, h = MONSTER_PARTS["monster_jaw"]
    b = path("M1,3 L55,3 Q54,17 40,18 L8,18 Q1,16 1,3 Z", MONSTER_DK, INK, 1.5)
    for i in range(6):
        x = 8 + i * 7.5
        b += poly([(x, 3), (x + 3.5, -3 + 0.01), (x + 7, 3)], TEETH, INK, 0.9)
    b = group(b, "translate(0,1)")
    return svg(w, h, b), w, h


def monster_arm():
    w, h = MONSTER_PARTS["monster_arm"]
    b = rect(1, 2, 54, 8, MONSTER_DK, 4, INK, 1.3)
    b += rect(6, 4.5, 44, 3, STEEL_DK, 1.5)
    b += circle(6, 6, 3, STEEL, INK, 1) + circle(50, 6, 3, STEEL, INK, 1)
    return svg(w, h, b), w, h


def recipes():
    r = {}
    for i in range(3):
        r[f"rig/bike{i + 1}_chassis.png"] = (lambda k: lambda: chassis(k))(i)
        r[f"rig/bike{i + 1}_backtyre.png"] = (lambda k: lambda: tyre(k, True))(i)
        r[f"rig/bike{i + 1}_fronttyre.png"] = (lambda k: lambda: tyre(k, False))(i)
    r["rig/rider_head.png"] = rider_head
    r["rig/rider_torso.png"] = rider_torso
    r["rig/rider_upperarm.png"] = lambda: limb("rider_upperarm", SUIT, SUIT_ACCENT)
    r["rig/rider_lowerarm.png"] = lambda: limb("rider_lowerarm", SUIT, SUIT_ACCENT, "glove")
    r["rig/rider_upperleg.png"] = lambda: limb("rider_upperleg", SUIT_ACCENT, SUIT)
    r["rig/rider_lowerleg.png"] = lambda: limb("rider_lowerleg", SUIT_ACCENT, SUIT, "boot")
    r["helmetbiker.png"] = lambda: helmet_armour(24)
    r["rig/monster_body.png"] = monster_body
    r["rig/monster_wheel.png"] = monster_wheel
    r["rig/monster_cutter.png"] = monster_cutter
    r["rig/monster_tongue.png"] = monster_tongue
    r["rig/monster_jaw.png"] = monster_jaw
    r["rig/monster_arm.png"] = monster_arm
    return r
