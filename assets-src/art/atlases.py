"""Packs the pictures each screen draws together into atlases, with their description files.

usage: atlases.py ASSETS_DIR WORK_DIR

Reads the finished pictures from ASSETS_DIR (make_pictures.py has written them) and writes, for
each atlas below, ASSETS_DIR/atlas/NAME.png and its description ASSETS_DIR/atlas/NAME.plist (a
property list: "texture", "width", "height", and "frames" from each picture's own file name to its
place "x", "y", "w", "h" and "rotated"). The pictures' own files stay where they are: the game
falls back on them when an atlas cannot be used, and code that draws a picture with texture
coordinates of its own (the repeating terrain bands, particles) always uses them, so such
pictures are never packed here.

Each picture is extruded by one pixel on every side (its edge pixels repeated), so linear
filtering at a sprite's edge reads the picture's own edge, never a neighbour: the same result as
the picture's own texture, clamped to its edge. A picture may be stored a quarter turn clockwise
(`rotate`), which is how the three background rows fit an atlas no wider than 2048 pixels, the
size every GLES 2 device this game runs on can take.

Tools: ImageMagick's convert (the extrusion, rotation and composition); deterministic: the places
come from a fixed order, and the PNG carries no dates.
"""

import os
import subprocess
import sys

PAD = 1
MAX_SIDE = 2048

# name: (atlas width, pictures, pictures stored rotated). A picture belongs to one atlas at most.
ATLASES = {
    # Everything of a ride but the back wall, the rows, the bands and the dust: the rig parts of
    # the three bikes, the rider and the monster, the roof lamps, spikes and saw sparks, and the
    # HUD's pictures over them. The first ride's tutorial picture (a large one, shown over
    # everything for a few seconds once) stays out, so the start-up has less to decode.
    "atlas/ride": (1024, [
        "rig/bike1_backtyre.png", "rig/bike1_chassis.png", "rig/bike1_fronttyre.png",
        "rig/bike2_backtyre.png", "rig/bike2_chassis.png", "rig/bike2_fronttyre.png",
        "rig/bike3_backtyre.png", "rig/bike3_chassis.png", "rig/bike3_fronttyre.png",
        "rig/monster_arm.png", "rig/monster_body.png", "rig/monster_cutter.png", "rig/monster_jaw.png",
        "rig/monster_tongue.png", "rig/monster_wheel.png",
        "rig/rider_head.png", "rig/rider_lowerarm.png", "rig/rider_lowerleg.png", "rig/rider_torso.png",
        "rig/rider_upperarm.png", "rig/rider_upperleg.png",
        "light_glow.png", "spikes.png", "monster_animation1.png", "monster_animation2.png",
        "monster_animation3.png", "roof_spark.png", "helmet_flash.png", "monster_warning.png",
        "touch.png", "holdtomove.png", "distance.png", "helmet.png", "x2.png", "pause.png",
        "pause_touch.png", "slomo_btn.png", "slomo_btn_touch.png", "circle.png",
    ], set()),
    # The three parallax rows, drawn one after another behind the ride.
    "atlas/scenery": (1444, ["bg_02.png", "bg_03.png", "bg_04.png"], {"bg_02.png", "bg_03.png"}),
    # The main menu's pictures over its background photo.
    "atlas/menu": (1024, [
        "NewFolder/divider_main_screen.png", "play_screen_snapshot_01.png", "plays.png", "play.png",
        "play_touch.png", "gift.png", "medal.png", "settings.png", "settings_touch.png", "share.png",
        "share_touch.png", "rate.png", "rate_touch.png",
    ], set()),
}


def picture_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    w, h = out.stdout.split()
    return int(w), int(h)


def pack(width, sizes):
    """Shelves, tallest pictures first (then by name, so the result never depends on dict order).
    sizes: name -> (w, h) as stored (already turned). Returns name -> (x, y) of the picture's
    top-left corner inside its padding, and the atlas height."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    places = {}
    shelf_y = 0
    shelf_h = 0
    x = 0
    for name in order:
        w, h = sizes[name][0] + 2 * PAD, sizes[name][1] + 2 * PAD
        if w > width:
            raise SystemExit(f"{name} ({w - 2 * PAD} px wide) does not fit an atlas {width} px wide")
        if x + w > width:
            shelf_y += shelf_h
            x = 0
            shelf_h = 0
        places[name] = (x + PAD, shelf_y + PAD)
        x += w
        shelf_h = max(shelf_h, h)
    return places, shelf_y + shelf_h


def extruded(src, out, rotate):
    cmd = ["convert", src, "-alpha", "set"]
    if rotate:
        cmd += ["-rotate", "90"]
    w, h = picture_size(src)
    if rotate:
        w, h = h, w
    cmd += ["-set", "option:distort:viewport", f"{w + 2 * PAD}x{h + 2 * PAD}-{PAD}-{PAD}",
            "-virtual-pixel", "Edge", "-filter", "point", "-distort", "SRT", "0", "+repage", "PNG32:" + out]
    subprocess.run(cmd, check=True)


def plist(texture, width, height, frames):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>",
             f"\t<key>texture</key>\n\t<string>{texture}</string>",
             f"\t<key>width</key>\n\t<integer>{width}</integer>",
             f"\t<key>height</key>\n\t<integer>{height}</integer>",
             "\t<key>frames</key>", "\t<dict>"]
    for name in sorted(frames):
        x, y, w, h, rotated = frames[name]
        lines.append(f"\t\t<key>{name}</key>")
        lines.append("\t\t<dict>")
        for key, value in (("x", x), ("y", y), ("w", w), ("h", h)):
            lines.append(f"\t\t\t<key>{key}</key>\n\t\t\t<integer>{value}</integer>")
        lines.append(f"\t\t\t<key>rotated</key>\n\t\t\t<{'true' if rotated else 'false'}/>")
        lines.append("\t\t</dict>")
    lines += ["\t</dict>", "</dict>", "</plist>", ""]
    return "\n".join(lines)


def make_atlas(assets_dir, work_dir, name, width, pictures, rotated):
    own = {p: picture_size(os.path.join(assets_dir, p)) for p in pictures}
    stored = {p: ((h, w) if p in rotated else (w, h)) for p, (w, h) in own.items()}
    places, height = pack(width, stored)
    if width > MAX_SIDE or height > MAX_SIDE:
        raise SystemExit(f"{name} would be {width} x {height}; no side may pass {MAX_SIDE}")
    cmd = ["convert", "-size", f"{width}x{height}", "xc:none", "-compose", "Copy"]
    for p in sorted(places):
        piece = os.path.join(work_dir, p.replace("/", "__"))
        extruded(os.path.join(assets_dir, p), piece, p in rotated)
        x, y = places[p]
        cmd += [piece, "-geometry", f"+{x - PAD}+{y - PAD}", "-composite"]
    out = os.path.join(assets_dir, name + ".png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    cmd += ["-strip", "-define", "png:exclude-chunks=date,time", "-define", "png:compression-level=9", "PNG32:" + out]
    subprocess.run(cmd, check=True)
    frames = {p: (places[p][0], places[p][1], own[p][0], own[p][1], p in rotated) for p in pictures}
    with open(os.path.join(assets_dir, name + ".plist"), "w", encoding="utf-8") as f:
        f.write(plist(name + ".png", width, height, frames))
    print(f"{name}.png: {width} x {height}, {len(pictures)} pictures")


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: atlases.py ASSETS_DIR WORK_DIR")
    assets_dir, work_dir = sys.argv[1:3]
    if not os.path.isdir(assets_dir):
        raise SystemExit(f"{assets_dir} is not a folder of finished pictures (run make_pictures.py first)")
    os.makedirs(work_dir, exist_ok=True)
    seen = {}
    for name, (width, pictures, rotated) in ATLASES.items():
        for p in pictures:
            if p in seen:
                raise SystemExit(f"{p} is in {seen[p]} and {name}")
            seen[p] = name
        make_atlas(assets_dir, work_dir, name, width, pictures, rotated)


if __name__ == "__main__":
    main()
