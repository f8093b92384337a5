"""Palette, SVG helpers and the renderer shared by every picture recipe.

Every picture is an SVG document built here as text, rendered with rsvg-convert and finished with
ImageMagick (metadata stripped, so two runs give byte-identical files). Colours come only from the
palette below; STYLE.md explains what each group is for.
"""

import math
import os
import random
import subprocess

# Palette. Keep every picture to these.
INK = "#0d0f14"          # outlines and the darkest shadow
ROCK = ["#12151d", "#1b1f2a", "#262c3a", "#343c4f", "#4a5570", "#6b7a96"]  # dark to lit rock
CAVE_FAR = "#172236"     # farthest cave layer
CAVE_MID = "#1c3150"
CAVE_NEAR = "#21405f"
CAVE_MIST = "#3a6d93"    # cool haze and rim light on cave layers
SKY_TOP = "#0a0e18"
SKY_LOW = "#16263d"
GLOW = "#ffb347"         # lamp light
GLOW_HI = "#ffe7a8"
UI_PANEL = "#141a26"
UI_PANEL_HI = "#222b3d"
UI_EDGE = "#2f3b55"
UI_TEXT = "#f4f6fb"
UI_MUTED = "#7d8aa5"
AMBER = "#ffb020"        # primary action
AMBER_DK = "#b86a00"
AMBER_HI = "#ffd77a"
CYAN = "#2fd3e6"         # secondary action, slow motion, unlock
CYAN_DK = "#137c8a"
GREEN = "#3ccf6e"        # done, on
GREEN_DK = "#1d7a3e"
RED = "#ff4b3e"          # danger, off, locked
RED_DK = "#9c1f17"
GOLD = "#ffcc33"
GOLD_DK = "#c48a00"
BIKE_COLOURS = [  # (main, dark, light) for bikes 1, 2, 3
    ("#ff5a2b", "#a8300f", "#ffa07a"),
    ("#8fe04a", "#4a8f1c", "#c8f59a"),
    ("#ff3fa4", "#a3165f", "#ff9ccc"),
]
SUIT = "#f2f1ea"
SUIT_DK = "#b9bccb"
SUIT_ACCENT = "#ff8a1f"
VISOR = "#1b2a3a"
VISOR_HI = "#5fa8d8"
BOOT = "#23272f"
MONSTER = "#6a2bb0"
MONSTER_DK = "#3d1470"
MONSTER_HI = "#9b55e6"
MONSTER_EYE = "#c6ff3d"
MONSTER_MOUTH = "#2a0a3a"
TEETH = "#fff8e6"
STEEL = "#cfd6de"
STEEL_DK = "#7c8794"

FONT = "Roboto Condensed"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>')


def text(x, y, s, size, fill=UI_TEXT, weight="bold", anchor="middle", stroke=None, sw=0, extra=""):
    st = f' stroke="{stroke}" stroke-width="{sw}" paint-order="stroke" stroke-linejoin="round"' if stroke else ""
    # y is the centre line of capital letters (rsvg-convert ignores dominant-baseline)
    baseline = float(y) + 0.355 * float(size)
    return (f'<text x="{x}" y="{baseline:.2f}" font-family="{FONT}" font-weight="{weight}" font-size="{size}" '
            f'fill="{fill}" text-anchor="{anchor}"{st} {extra}>{s}</text>')


def rect(x, y, w, h, fill, rx=0, stroke=None, sw=0, extra=""):
    st = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}"{st} {extra}/>'


def circle(cx, cy, r, fill, stroke=None, sw=0, extra=""):
    st = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{st} {extra}/>'


def path(d, fill, stroke=None, sw=0, extra=""):
    st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
    return f'<path d="{d}" fill="{fill}"{st} {extra}/>'


def poly(points, fill, stroke=None, sw=0, extra=""):
    pts = " ".join(f"{x:.2f},{y:.2f}" for x, y in points)
    st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if stroke else ""
    return f'<polygon points="{pts}" fill="{fill}"{st} {extra}/>'


def group(body, transform):
    return f'<g transform="{transform}">{body}</g>'


def radial(id_, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="50%" cy="50%" r="50%">{s}</radialGradient>'


def linear(id_, stops, x2="0", y2="1"):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def periodic_profile(width, base, amps, seed, step=8):
    """A line y(x) over [0, width] that repeats with period `width` (integer harmonics only)."""
    rnd = random.Random(seed)
    waves = [(k, a, rnd.uniform(0, 2 * math.pi)) for k, a in amps]
    pts = []
    for x in range(0, width + 1, step):
        y = base + sum(a * math.sin(2 * math.pi * k * x / width + ph) for k, a, ph in waves)
        pts.append((x, y))
    return pts


def wrapped(width, x, draw):
    """Draw a feature at x and at its copies one period to each side, so the tile repeats cleanly."""
    return draw(x) + draw(x - width) + draw(x + width)


class Renderer:
    """Renders SVG text to the asset folder; keeps the list of made files for the contact sheet."""

    def __init__(self, assets_dir, work_dir):
        self.assets_dir = assets_dir
        self.work_dir = work_dir
        self.made = []

    def render(self, name, document, w, h, blur=0, quality=86):
        svg_path = os.path.join(self.work_dir, name.replace("/", "__") + ".svg")
        png_path = svg_path[:-4] + ".raw.png"
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(document)
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png_path, svg_path], check=True)
        out = os.path.join(self.assets_dir, name)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        cmd = ["convert", png_path]
        if blur:
            cmd += ["-blur", f"0x{blur}"]
        if name.endswith(".jpg"):
            cmd += ["-background", INK, "-flatten", "-strip", "-sampling-factor", "4:2:0",
                    "-quality", str(quality), "-interlace", "none", out]
        else:
            cmd += ["-strip", "-define", "png:exclude-chunks=date,time", "-define", "png:compression-level=9",
                    "PNG32:" + out]
        subprocess.run(cmd, check=True)
        self.made.append(name)


def alpha_mask(path):
    """A picture's size and its alpha channel, one byte a pixel, rows top-down."""
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    w, h = (int(v) for v in out.stdout.split())
    alpha = subprocess.run(["convert", path, "-alpha", "extract", "-depth", "8", "gray:-"], check=True,
                           capture_output=True).stdout
    if len(alpha) != w * h:
        raise SystemExit(f"{path}: alpha channel of {len(alpha)} bytes for {w} x {h} pixels")
    return w, h, alpha


def visible_pieces(path, slice_width, gap, opaque_rows):
    """The parts of a picture that can show, as rectangles (x, y, w, h, opaque) of its pixels
    that cover each of its pixels at most once: the picture is cut into columns `slice_width`
    wide, and each column into the runs of rows that hold a pixel that is not wholly transparent
    or lies next to one (so bilinear filtering at a piece's edge reads what the whole picture
    gives there, and what is left out would add nothing to the frame). Runs less than `gap` rows
    apart are merged, which keeps the number of pieces small. Inside a run, `opaque_rows` or more
    rows whose pixels and neighbours are all wholly opaque make a piece of their own marked
    opaque: nothing behind it can show, whatever filtering reads inside it."""
    w, h, alpha = alpha_mask(path)
    pieces = []
    for x0 in range(0, w, slice_width):
        x1 = min(x0 + slice_width, w)
        lo, hi = max(x0 - 1, 0), min(x1 + 1, w)
        row_shows = [any(alpha[y * w + lo:y * w + hi]) for y in range(h)]
        row_solid = [alpha[y * w + lo:y * w + hi].count(255) == hi - lo for y in range(h)]
        near = [row_shows[y] or (y > 0 and row_shows[y - 1]) or (y + 1 < h and row_shows[y + 1]) for y in range(h)]
        # Beyond the picture's border filtering reads its edge row again.
        solid = [row_solid[y] and row_solid[max(y - 1, 0)] and row_solid[min(y + 1, h - 1)] for y in range(h)]
        runs = []
        y = 0
        while y < h:
            if not near[y]:
                y += 1
                continue
            start = y
            while y < h and near[y]:
                y += 1
            if runs and start - runs[-1][1] < gap:
                runs[-1][1] = y
            else:
                runs.append([start, y])
        for a, b in runs:
            # Solid rows from each row on, within the run.
            solid_from = [0] * (b - a + 1)
            for y in range(b - 1, a - 1, -1):
                solid_from[y - a] = solid_from[y - a + 1] + 1 if solid[y] else 0
            y = a
            while y < b:
                if solid_from[y - a] >= opaque_rows:
                    pieces.append((x0, y, x1 - x0, solid_from[y - a], True))
                    y += solid_from[y - a]
                    continue
                # Translucent up to where enough solid rows start.
                end = y + 1
                while end < b and solid_from[end - a] < opaque_rows:
                    end += 1
                pieces.append((x0, y, x1 - x0, end - y, False))
                y = end
    return pieces
