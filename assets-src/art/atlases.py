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

A large picture that is mostly transparent is trimmed (`TRIMMED`): only the pieces of it that can
show are packed (see common.visible_pieces), and its frame lists them instead of one place: "w"
and "h" stay the picture's own size, and "pieces" holds, for each piece, its place in the atlas
"x", "y", "w", "h", where it lies in the picture, "left" and "top", and "opaque" when it and
the pixels round it are wholly opaque (whatever is behind it never shows). A sprite of such a picture
keeps its size and draws only the pieces, so the pixels it would have drawn fully transparent
are never shaded. Each piece is extruded with the picture's own pixels around it (or its edge
pixels at the picture's border), so filtering at a piece's edge reads what the whole picture has
there.

Tools: ImageMagick's convert (the extrusion, rotation and composition); deterministic: the places
come from a fixed order, and the PNG carries no dates.
"""

import os
import subprocess
import sys

from common import visible_pieces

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
        "monster_animation3.png",
        "touch.png", "holdtomove.png", "distance.png", "helmet.png", "x2.png", "pause.png",
        "pause_touch.png", "slomo_btn.png", "slomo_btn_touch.png", "circle.png",
    ], set()),
    # The three parallax rows, drawn one after another behind the ride.
    # Trimmed, their pieces need no turning to fit.
    "atlas/scenery": (2048, ["bg_02.png", "bg_03.png", "bg_04.png"], set()),
    # The main menu's pictures over its background photo.
    "atlas/menu": (1024, [
        "NewFolder/divider_main_screen.png", "play_screen_snapshot_01.png", "plays.png", "play.png",
        "play_touch.png", "gift.png", "medal.png", "settings.png", "settings_touch.png", "share.png",
        "share_touch.png", "rate.png", "rate_touch.png",
    ], set()),
}


# The three rows (a cave's roof and floor with nothing between them) and the HUD's touch zones
# (a ring near their bottom edge): drawn over the whole screen, most of their pixels transparent.
TRIMMED = {"bg_02.png", "bg_03.png", "bg_04.png", "touch.png"}
# Columns of the pieces, and the fewest transparent rows worth a cut (fewer pieces, little more
# area).
PIECE_COLUMN = 64
PIECE_GAP = 16
# The fewest wholly opaque rows worth a piece of their own (what lies behind it is not drawn).
PIECE_OPAQUE_ROWS = 16


def picture_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    w, h = out.stdout.split()
    return int(w), int(h)


def pack(width, sizes):
    """Shelves, tallest pictures first (then by name, so the result never depends on dict order).
    sizes: item -> (w, h) as stored (already turned); an item is (picture, None) for a whole
    picture and (picture, index) for a piece of a trimmed one. Returns item -> (x, y) of its
    top-left corner inside its padding, and the atlas height."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n[0], -1 if n[1] is None else n[1]))
    places = {}
    shelf_y = 0
    shelf_h = 0
    x = 0
    for name in order:
        w, h = sizes[name][0] + 2 * PAD, sizes[name][1] + 2 * PAD
        if w > width:
            raise SystemExit(f"{name[0]} ({w - 2 * PAD} px wide) does not fit an atlas {width} px wide")
        if x + w > width:
            shelf_y += shelf_h
            x = 0
            shelf_h = 0
        places[name] = (x + PAD, shelf_y + PAD)
        x += w
        shelf_h = max(shelf_h, h)
    return places, shelf_y + shelf_h


def extruded(src, out, rotate, piece=None):
    """The picture (or its piece (left, top, w, h)) with a border of PAD pixels: the picture's own
    pixels around a piece, its edge pixels repeated beyond the picture's border."""
    cmd = ["convert", src, "-alpha", "set"]
    if rotate:
        cmd += ["-rotate", "90"]
    if piece is None:
        w, h = picture_size(src)
        if rotate:
            w, h = h, w
        left, top = 0, 0
    else:
        left, top, w, h = piece
    cmd += ["-set", "option:distort:viewport", f"{w + 2 * PAD}x{h + 2 * PAD}{left - PAD:+d}{top - PAD:+d}",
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
    def integers(indent, pairs):
        return [f"{indent}<key>{key}</key>\n{indent}<integer>{value}</integer>" for key, value in pairs]

    for name in sorted(frames):
        frame = frames[name]
        lines.append(f"\t\t<key>{name}</key>")
        lines.append("\t\t<dict>")
        if "pieces" in frame:
            lines += integers("\t\t\t", (("w", frame["w"]), ("h", frame["h"])))
            lines.append("\t\t\t<key>pieces</key>\n\t\t\t<array>")
            for x, y, w, h, left, top, opaque in frame["pieces"]:
                lines.append("\t\t\t\t<dict>")
                lines += integers("\t\t\t\t\t", (("x", x), ("y", y), ("w", w), ("h", h), ("left", left), ("top", top)))
                lines.append(f"\t\t\t\t\t<key>opaque</key>\n\t\t\t\t\t<{'true' if opaque else 'false'}/>")
                lines.append("\t\t\t\t</dict>")
            lines.append("\t\t\t</array>")
        else:
            x, y, w, h, rotated = frame["place"]
            lines += integers("\t\t\t", (("x", x), ("y", y), ("w", w), ("h", h)))
            lines.append(f"\t\t\t<key>rotated</key>\n\t\t\t<{'true' if rotated else 'false'}/>")
        lines.append("\t\t</dict>")
    lines += ["\t</dict>", "</dict>", "</plist>", ""]
    return "\n".join(lines)


def make_atlas(assets_dir, work_dir, name, width, pictures, rotated):
    own = {p: picture_size(os.path.join(assets_dir, p)) for p in pictures}
    # What is packed: whole pictures by their name, pieces of trimmed ones as (picture, index).
    items = {}
    pieces = {}
    for p in pictures:
        if p in TRIMMED:
            pieces[p] = visible_pieces(os.path.join(assets_dir, p), PIECE_COLUMN, PIECE_GAP, PIECE_OPAQUE_ROWS)
            for i, (_, _, w, h, _) in enumerate(pieces[p]):
                items[(p, i)] = (w, h)
        else:
            w, h = own[p]
            items[(p, None)] = (h, w) if p in rotated else (w, h)
    places, height = pack(width, items)
    if width > MAX_SIDE or height > MAX_SIDE:
        raise SystemExit(f"{name} would be {width} x {height}; no side may pass {MAX_SIDE}")
    cmd = ["convert", "-size", f"{width}x{height}", "xc:none", "-compose", "Copy"]
    for item in sorted(places, key=lambda k: (k[0], -1 if k[1] is None else k[1])):
        p, i = item
        piece_file = os.path.join(work_dir, p.replace("/", "__") + ("" if i is None else f".{i}.png"))
        extruded(os.path.join(assets_dir, p), piece_file, p in rotated, None if i is None else pieces[p][i][:4])
        x, y = places[item]
        cmd += [piece_file, "-geometry", f"+{x - PAD}+{y - PAD}", "-composite"]
    out = os.path.join(assets_dir, name + ".png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    cmd += ["-strip", "-define", "png:exclude-chunks=date,time", "-define", "png:compression-level=9", "PNG32:" + out]
    subprocess.run(cmd, check=True)
    frames = {}
    for p in pictures:
        if p in pieces:
            frames[p] = {"w": own[p][0], "h": own[p][1],
                         "pieces": [(*places[(p, i)], w, h, left, top, opaque)
                                    for i, (left, top, w, h, opaque) in enumerate(pieces[p])]}
        else:
            frames[p] = {"place": (*places[(p, None)], own[p][0], own[p][1], p in rotated)}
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
