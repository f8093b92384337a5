"""Renders every picture recipe into the asset folder and draws a contact sheet of the result.

usage: make_pictures.py ASSETS_DIR WORK_DIR CONTACT_SHEET [NAME ...]
With names, only those pictures are rendered (handy while drawing one of them).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common  # noqa: E402
import ride  # noqa: E402

MODULES = [ride]
for optional in ("rig", "ui", "screens"):
    if os.path.exists(os.path.join(os.path.dirname(os.path.abspath(__file__)), optional + ".py")):
        MODULES.append(__import__(optional))


def all_recipes():
    recipes = {}
    for module in MODULES:
        for name, recipe in module.recipes().items():
            if name in recipes:
                raise SystemExit(f"picture {name} has two recipes")
            recipes[name] = recipe
    return recipes


def contact_sheet(assets_dir, names, out):
    """Every picture on one sheet, on mid grey so transparent edges and faint hints show; then, beside
    it, a ride at its true scale built from the same pictures (tunnel, lamps, spikes, bike, rider and
    monster), to judge sizes and contrast together."""
    files = []
    for n in sorted(names):
        files += ["-label", n + "\\n%wx%h", os.path.join(assets_dir, n)]
    subprocess.run(["montage", "-font", "DejaVu-Sans", "-pointsize", "11", "-background", "#555b66",
                    "-fill", "white", "-geometry", "200x150+6+6", "-tile", "10x", *files, out], check=True)
    import screens
    scene = screens.tunnel(8)
    spike = ride.spikes()[0]
    for x in (560, 592, 980):
        scene += screens.nest(spike, x - 18, 560 - 32, 36, 64)
    scene += screens.monster_art(300, 560 - 102, 1.0) + screens.ride_art(0, 700, 560 - 40, 1.0)
    scene += hud_overlay()
    preview_svg = os.path.join(os.path.dirname(out), "ride-preview.svg")
    preview = os.path.splitext(out)[0] + "-ride.png"
    with open(preview_svg, "w", encoding="utf-8") as f:
        f.write(common.svg(1280, 720, scene))
    subprocess.run(["rsvg-convert", "-o", preview, preview_svg], check=True)
    os.remove(preview_svg)
    print(f"ride at true scale: {preview}")


def hud_overlay():
    """The ride's HUD pictures at their places on the 1280 x 720 screen (centres, y measured up)."""
    recipes = all_recipes()
    out = ""

    def put(name, cx, cy, anchor_low_left=False):
        document, w, h = recipes[name]()[:3]
        x, y = (cx, 720 - cy - h) if anchor_low_left else (cx - w / 2, 720 - cy - h / 2)
        return ui_nest(document, x, y, w, h)

    import screens
    ui_nest = screens.nest
    out += put("touch.png", 0, 0, True) + put("touch.png", 640, 0, True)
    out += put("pause.png", 1280 - 84, 720 - 50) + put("slomo_btn.png", 0.06 * 1280, 72)
    out += put("circle.png", 0.15 * 1280, 72)
    out += put("distance.png", 0.7 * 1280, 720 - 48) + put("helmet.png", 0.12 * 1280, 720 - 48)
    out += put("x2.png", 0.4 * 1280, 720 - 48)
    for text, x, y in (("123", 0.75 * 1280, 720 - 48), ("2", 0.15 * 1280, 720 - 48), ("1", 0.45 * 1280, 720 - 48),
                       ("3", 0.154 * 1280, 72)):
        out += common.text(x, 720 - y, text, 30, common.UI_TEXT, weight="normal")
    return out


def main():
    assets_dir, work_dir, sheet = sys.argv[1:4]
    only = set(sys.argv[4:])
    os.makedirs(work_dir, exist_ok=True)
    renderer = common.Renderer(assets_dir, work_dir)
    for name, recipe in sorted(all_recipes().items()):
        if only and name not in only:
            continue
        result = recipe()
        document, w, h = result[:3]
        options = result[3] if len(result) > 3 else {}
        renderer.render(name, document, w, h, **options)
    if not only:
        contact_sheet(assets_dir, renderer.made, sheet)
        print(f"{len(renderer.made)} pictures; contact sheet: {sheet}")


if __name__ == "__main__":
    main()
