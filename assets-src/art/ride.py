"""The ride's scenery: sky, the three cave rows, the two terrain band textures, roof lamps, spikes,
particle textures, the monster's cutter sparks, and the ride's answers to its events (the scrape
spark, the roof-touch burst, the helmet-save flash and the monster warning)."""

import math
import random

from common import *  # noqa: F401,F403  (palette and helpers)

ROW_WIDTH = 1024      # each background row tile; three side by side always span the 1280 screen
BAND = 512            # terrain band textures repeat every 512 points and are 512 deep


def sky():
    w, h = 1280, 720
    defs = linear("g", [(0, SKY_TOP, 1), (0.55, SKY_LOW, 1), (1, SKY_TOP, 1)])
    body = rect(0, 0, w, h, "url(#g)")
    rnd = random.Random(11)
    for _ in range(40):  # faint crystal glints in the far wall
        x, y, r = rnd.uniform(0, w), rnd.uniform(120, 600), rnd.uniform(0.8, 2.0)
        body += circle(f"{x:.1f}", f"{y:.1f}", f"{r:.1f}", CAVE_MIST, extra=f'opacity="{rnd.uniform(0.25, 0.6):.2f}"')
    return svg(w, h, body, defs), w, h


def cave_row(colour, rim, floor_base, floor_amps, roof_base, roof_amps, spikes_up, spikes_down, seed, columns=0,
             crystals=0):
    """A repeating row of cave rock: a floor mass rising from the bottom, a roof mass hanging from the top,
    stalagmites, stalactites and optional columns. Every feature is drawn wrapped so the tile repeats."""
    w, h = ROW_WIDTH, 720
    rnd = random.Random(seed)
    floor = periodic_profile(w, h - floor_base, floor_amps, seed + 1)
    roof = periodic_profile(w, roof_base, roof_amps, seed + 2)

    def y_at(profile, x):
        x %= w
        i = int(x // 8)
        (x0, y0), (x1, y1) = profile[i], profile[min(i + 1, len(profile) - 1)]
        return y0 + (y1 - y0) * (x - x0) / 8

    body = ""
    for x in [rnd.uniform(0, w) for _ in range(columns)]:
        cw = rnd.uniform(40, 70)
        body += wrapped(w, x, lambda cx: path(
            f"M{cx - cw / 2:.1f},0 C{cx - cw / 4:.1f},{h * 0.45:.1f} {cx - cw / 4:.1f},{h * 0.55:.1f} "
            f"{cx - cw / 2 - 10:.1f},{h} L{cx + cw / 2 + 10:.1f},{h} C{cx + cw / 4:.1f},{h * 0.55:.1f} "
            f"{cx + cw / 4:.1f},{h * 0.45:.1f} {cx + cw / 2:.1f},0 Z", colour))
    fl = " ".join(f"L{x:.1f},{y:.1f}" for x, y in floor)
    body += path(f"M0,{h} {fl} L{w},{h} Z", colour)
    body += path("M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in floor), "none", rim, 3, 'opacity="0.8"')
    rf = " ".join(f"L{x:.1f},{y:.1f}" for x, y in roof)
    body += path(f"M0,0 {rf} L{w},0 Z", colour)
    body += path("M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in roof), "none", rim, 2, 'opacity="0.5"')
    for _ in range(spikes_up):
        x, sw, sh = rnd.uniform(0, w), rnd.uniform(16, 34), rnd.uniform(30, 90)
        base = y_at(floor, x) + 6
        body += wrapped(w, x, lambda cx: poly([(cx - sw / 2, base), (cx + sw * 0.1, base - sh), (cx + sw / 2, base)],
                                                colour, rim, 1.5))
    for _ in range(spikes_down):
        x, sw, sh = rnd.uniform(0, w), rnd.uniform(14, 30), rnd.uniform(30, 110)
        base = y_at(roof, x) - 6
        body += wrapped(w, x, lambda cx: poly([(cx - sw / 2, base), (cx - sw * 0.1, base + sh), (cx + sw / 2, base)],
                                                colour))
    # clusters of cool crystals growing out of the floor mass, each with a soft glow
    defs = radial("cg", [(0, CAVE_MIST, 0.45), (1, CAVE_MIST, 0)]) if crystals else ""
    for _ in range(crystals):
        x = rnd.uniform(0, w)
        base = y_at(floor, x) + rnd.uniform(8, 30)
        size = rnd.uniform(0.7, 1.2)

        def cluster(cx, base=base, size=size):
            g = circle(f"{cx:.1f}", f"{base - 14 * size:.1f}", f"{30 * size:.1f}", "url(#cg)")
            for dx, hh, tilt in ((-7, 22, -8), (0, 34, 0), (7, 18, 10)):
                x0 = cx + dx * size
                g += poly([(x0 - 4 * size, base), (x0 + tilt * 0.3 * size, base - hh * size), (x0 + 4 * size, base)],
                          "#5fb8d8", INK, 1.2)
                g += poly([(x0, base), (x0 + tilt * 0.3 * size, base - hh * size), (x0 + 4 * size, base)], "#8fe0f5")
            return g
        body += wrapped(w, x, cluster)
    return svg(w, h, body, defs), w, h


def far_row():
    return cave_row(CAVE_FAR, "#2a4264", 300, [(1, 40), (2, 25), (5, 12)], 170, [(1, 30), (3, 20), (7, 8)],
                    6, 10, 21, columns=2)


def middle_row():
    return cave_row(CAVE_MID, "#34597f", 220, [(1, 30), (3, 22), (6, 10)], 120, [(2, 25), (5, 12)],
                    9, 14, 31, columns=1, crystals=3)


def near_row():
    return cave_row(CAVE_NEAR, CAVE_MIST, 130, [(2, 24), (4, 14), (9, 6)], 70, [(3, 18), (8, 8)],
                    8, 12, 41)


def band_texture(kind):
    """Ground ('ground') or roof ('roof') band. Row 0 of the picture is the terrain line (v = 0), the
    bottom row is 512 points deep into the rock. Both repeat every 512 points across."""
    w = h = BAND
    rnd = random.Random(51 if kind == "ground" else 61)
    tones = ROCK[4::-1]  # lit to dark, going deeper
    body = rect(0, 0, w, h, ROCK[0])
    depth = 14
    for i, tone in enumerate(tones):
        top = periodic_profile(w, depth, [(2, 4), (5, 3), (11, 1.5)], rnd.randint(0, 999), step=4)
        pts = " ".join(f"L{x:.1f},{y:.1f}" for x, y in top)
        body += path(f"M0,{h} L0,{top[0][1]:.1f} {pts} L{w},{h} Z", tone)
        depth += [22, 46, 80, 120, 160][i]
    # pebbles with a lit top, wrapped across the seam
    for _ in range(42):
        x, y = rnd.uniform(0, w), rnd.uniform(26, 320)
        rx, ry = rnd.uniform(3, 9), rnd.uniform(2, 5)
        shade, lit = (ROCK[3], ROCK[4]) if y < 120 else (ROCK[2], ROCK[3])
        body += wrapped(w, x, lambda cx: f'<ellipse cx="{cx:.1f}" cy="{y:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" '
                                         f'fill="{shade}"/>' + rect(f"{cx - rx * 0.5:.1f}", f"{y - ry:.1f}",
                                                                     f"{rx:.1f}", 1.5, lit))
    # thin strata dashes
    for _ in range(24):
        x, y, l = rnd.uniform(0, w), rnd.uniform(40, 300), rnd.uniform(16, 44)
        body += wrapped(w, x, lambda cx: rect(f"{cx:.1f}", f"{y:.1f}", f"{l:.1f}", 2, ROCK[0], 1))
    if kind == "ground":
        rim, rim_lo = "#8a9bb8", ROCK[5]
    else:
        # the roof's face is lit warm by its lamps; a few crystals catch the light
        rim, rim_lo = "#b8946a", "#6e5e50"
        for _ in range(10):
            x, y = rnd.uniform(0, w), rnd.uniform(20, 90)
            body += wrapped(w, x, lambda cx: poly([(cx, y - 8), (cx + 4, y), (cx, y + 8), (cx - 4, y)], CAVE_MIST,
                                                  INK, 1))
    body += rect(0, 0, w, 4, rim) + rect(0, 4, w, 4, rim_lo)
    return svg(w, h, body), w, h


def light_glow():
    w, h = 96, 128
    bulb = (48, 30)
    defs = radial("halo", [(0, GLOW_HI, 0.95), (0.25, GLOW, 0.55), (1, GLOW, 0)])
    defs += linear("cone", [(0, GLOW, 0.35), (1, GLOW, 0)])
    body = path(f"M40,30 L10,{h} L86,{h} L56,30 Z", "url(#cone)")
    body += circle(bulb[0], bulb[1], 46, "url(#halo)")
    body += rect(46, 0, 4, 22, INK)                      # hanger, its top hides behind the roof band
    body += path("M38,22 L58,22 L54,36 L42,36 Z", ROCK[3], INK, 2)
    body += circle(48, 34, 6, GLOW_HI, GLOW, 2)
    return svg(w, h, body, defs), w, h


# The physical outline of one spike (metres, y up); the picture is centred on the body's position.
SPIKE_OUTLINE = [(0.5249, 0.8694), (0.1623, 0.2957), (0.1459, 0.4333), (0.0930, 0.2778), (0.0498, 0.9266),
                 (-0.0806, 0.2832), (-0.2519, 0.7789), (-0.2082, 0.4116), (-0.3977, 0.9041), (-0.3089, 0.4239),
                 (-0.2585, 0.2164), (-0.4770, 0.3167), (-0.4164, 0.0928), (-0.3300, 0.1004), (-0.3259, 0.0477),
                 (-0.2733, 0.0002), (-0.1347, -0.0421), (0.0384, -0.0470), (0.1994, -0.0213), (0.2759, 0.0409),
                 (0.2735, 0.1225), (0.2098, 0.1806), (0.2905, 0.3512), (0.3257, 0.4000), (0.3736, 0.4482),
                 (0.3683, 0.4960), (0.5286, 0.8459)]


def spikes():
    """Steel blades whose upper half is painted danger red, over a dark base: they read as deadly at
    a glance against the grey rock. The blades are thin, so the red is both their fill and their edge
    above half height, and the ink outline below keeps them apart from the rock."""
    w, h = 36, 64
    pts = [(w / 2 + x * 32, h / 2 - y * 32) for x, y in SPIKE_OUTLINE]
    top = min(y for _, y in pts)
    paint = top + (h / 2 - top) * 0.6
    defs = f'<clipPath id="up"><rect x="0" y="0" width="{w}" height="{paint:.1f}"/></clipPath>'
    body = poly(pts, STEEL, INK, 2.0)
    body += poly(pts, RED, RED_DK, 1.6, extra='clip-path="url(#up)"')
    body += path(f"M{w / 2 - 11},{h / 2 + 2} Q{w / 2},{h / 2 - 6} {w / 2 + 10},{h / 2 + 2} Z", INK)
    body += path(f"M{w / 2 - 8},{h / 2 + 1} Q{w / 2},{h / 2 - 4} {w / 2 + 7},{h / 2 + 1} Z", RED_DK)
    return svg(w, h, body, defs), w, h


def smoke_particle():
    w = h = 32
    defs = radial("p", [(0, "#ffffff", 1), (0.5, "#ffffff", 0.55), (1, "#ffffff", 0)])
    return svg(w, h, circle(16, 16, 16, "url(#p)"), defs), w, h


def napalm_particle():
    w = h = 64
    defs = radial("p", [(0, "#fff4c2", 1), (0.3, GLOW, 0.9), (0.65, RED, 0.45), (1, RED_DK, 0)])
    return svg(w, h, circle(32, 32, 32, "url(#p)"), defs), w, h


def cutter_sparks(frame):
    """Sparks thrown forward by the monster's spinning cutter; three frames of an endless loop."""
    w = h = 48
    rnd = random.Random(70 + frame)
    body = ""
    for _ in range(9):
        a = math.radians(rnd.uniform(-55, 55))
        r0, r1 = rnd.uniform(2, 14), rnd.uniform(20, 44)
        x0, y0 = 2 + r0 * math.cos(a), 24 + r0 * math.sin(a)
        x1, y1 = 2 + r1 * math.cos(a), 24 + r1 * math.sin(a)
        col = rnd.choice([GLOW_HI, GLOW, AMBER])
        body += path(f"M{x0:.1f},{y0:.1f} L{x1:.1f},{y1:.1f}", "none", col, rnd.uniform(1.5, 3))
    for _ in range(5):
        body += circle(f"{rnd.uniform(14, 44):.1f}", f"{rnd.uniform(8, 40):.1f}", f"{rnd.uniform(1.5, 3):.1f}", GLOW_HI)
    return svg(w, h, body), w, h


def scrape_spark():
    """The particle of the chassis' scrape: a hot white core in a warm glow, tinted by its emitter."""
    w = h = 16
    defs = radial("p", [(0, "#ffffff", 1), (0.35, GLOW_HI, 0.9), (0.7, GLOW, 0.4), (1, GLOW, 0)])
    return svg(w, h, circle(8, 8, 8, "url(#p)"), defs), w, h


def roof_spark():
    """A burst where a tyre touches the roof: rays thrown from the contact point."""
    w = h = 64
    rnd = random.Random(81)
    defs = radial("g", [(0, GLOW_HI, 0.9), (0.4, GLOW, 0.35), (1, GLOW, 0)])
    body = circle(32, 32, 22, "url(#g)")
    for k in range(12):
        a = math.radians(k * 30 + rnd.uniform(-10, 10))
        r0, r1 = rnd.uniform(4, 8), rnd.uniform(20, 30)
        body += path(f"M{32 + r0 * math.cos(a):.1f},{32 + r0 * math.sin(a):.1f} "
                     f"L{32 + r1 * math.cos(a):.1f},{32 + r1 * math.sin(a):.1f}", "none",
                     rnd.choice([GLOW_HI, GLOW, AMBER]), rnd.uniform(1.5, 3))
    body += circle(32, 32, 4, "#ffffff")
    return svg(w, h, body, defs), w, h


def helmet_flash():
    """The flash of a helmet taking a head strike: a gold ring of light around a white core."""
    w = h = 96
    defs = radial("f", [(0, "#ffffff", 0.95), (0.3, GLOW_HI, 0.7), (0.62, GOLD, 0.55), (0.75, GOLD, 0.8),
                        (1, GOLD, 0)])
    body = circle(48, 48, 48, "url(#f)")
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        body += path(f"M{48 + 30 * math.cos(a):.1f},{48 + 30 * math.sin(a):.1f} "
                     f"L{48 + 46 * math.cos(a):.1f},{48 + 46 * math.sin(a):.1f}", "none", "#ffffff", 3)
    return svg(w, h, body, defs), w, h


def monster_warning():
    """The sign at the screen's left edge while the monster is on its way: a red warning triangle
    with a chevron pointing back to where it comes from."""
    w, h = 72, 72
    body = poly([(36, 6), (68, 62), (4, 62)], RED, INK, 4)
    body += poly([(36, 18), (58, 56), (14, 56)], RED_DK)
    body += poly([(36, 23), (54, 54), (18, 54)], RED)
    body += rect(32, 28, 8, 17, INK, 2)
    body += circle(36, 51, 4, INK)
    body += path("M12,18 L3,28 L12,38", "none", INK, 5)
    return svg(w, h, body), w, h


def recipes():
    return {
        "bg.png": sky,
        "bg_02.png": far_row,
        "bg_03.png": middle_row,
        "bg_04.png": near_row,
        "ground_texture3.png": lambda: band_texture("ground"),
        "texture.png": lambda: band_texture("roof"),
        "light_glow.png": light_glow,
        "spikes.png": spikes,
        "particleSmoke_32.png": smoke_particle,
        "particleNapalm.png": napalm_particle,
        "monster_animation1.png": lambda: cutter_sparks(1),
        "monster_animation2.png": lambda: cutter_sparks(2),
        "monster_animation3.png": lambda: cutter_sparks(3),
        "spark.png": scrape_spark,
        "roof_spark.png": roof_spark,
        "helmet_flash.png": helmet_flash,
        "monster_warning.png": monster_warning,
    }
