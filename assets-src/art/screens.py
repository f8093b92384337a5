"""Full-screen backgrounds, the bike cards, panels, the tutorial, the photo frame and the rolling counter.
Scenes are assembled from the ride's own pictures (nested SVG), so menus and ride share one look."""

import math
import re

from common import *  # noqa: F401,F403
import ride
import rig

W, H = 1280, 720
_nest_count = [0]


def nest(document, x, y, w, h):
    """Place a whole picture recipe's SVG inside another at (x, y) with size w x h."""
    _nest_count[0] += 1
    prefix = f"n{_nest_count[0]}_"
    doc = document.replace('id="', f'id="{prefix}').replace("url(#", f"url(#{prefix}")
    doc = re.sub(r'^<svg xmlns="http://www.w3.org/2000/svg" width="[^"]*" height="[^"]*"',
                 f'<svg x="{x}" y="{y}" width="{w}" height="{h}" preserveAspectRatio="none"', doc)
    return doc


def band_strip(kind, y, h, flip=False):
    """A terrain band across the screen: ground (edge at its top) or roof (edge at its bottom)."""
    doc = ride.band_texture(kind)[0]
    body = "".join(nest(doc, x, 0, 512, 512) for x in (0, 512, 1024))
    if flip:
        return group(body, f"translate(0,{y + h}) scale(1,-1)")
    return group(body, f"translate(0,{y})")


def tunnel(seed_shift=0, lamps=True, ground_y=560, roof_y=110, lamp_xs=(180, 520, 860, 1200)):
    """The ride's tunnel: sky, the three cave rows, roof and ground bands, and the lamps."""
    b = nest(ride.sky()[0], 0, 0, W, H)
    for i, row in enumerate((ride.far_row, ride.middle_row, ride.near_row)):
        doc = row()[0]
        off = -((seed_shift * (i + 1) * 137) % 1024)
        b += "".join(nest(doc, off + k * 1024, 0, 1024, H) for k in range(3))
    if lamps:
        lamp = ride.light_glow()[0]
        for x in lamp_xs:
            b += nest(lamp, x - 48, roof_y - 12, 96, 128)
    b += band_strip("roof", 0, roof_y, flip=True)
    b += band_strip("ground", ground_y, H - ground_y)
    return b


def bike_art(index, x, y, scale):
    """A whole bike from its rig pictures: chassis and both tyres at the axles, scaled up."""
    bike = rig.BIKES[index]
    w, h = bike["size"]
    d = bike["tyre"]
    b = ""
    for ax, back in ((bike["rear"], True), (bike["front"], False)):
        b += nest(rig.tyre(index, back)[0], ax[0] * w - d / 2, ax[1] * h - d / 2, d, d)
    b += nest(rig.chassis(index)[0], 0, 0, w, h)
    return group(b, f"translate({x},{y}) scale({scale})")


def _limb_angles(start, target, upper, lower, bend_forward):
    """Two-segment reach from start to target; angles in degrees from straight down (positive forward)."""
    dx, dy = target[0] - start[0], target[1] - start[1]
    d = min(math.hypot(dx, dy), upper + lower - 0.01)
    towards = math.degrees(math.atan2(dx, dy))
    bend = math.degrees(math.acos(max(-1.0, min(1.0, (upper * upper + d * d - lower * lower) / (2 * upper * d)))))
    first = towards + bend if bend_forward else towards - bend
    elbow = (start[0] + upper * math.sin(math.radians(first)), start[1] + upper * math.cos(math.radians(first)))
    second = math.degrees(math.atan2(target[0] - elbow[0], target[1] - elbow[1]))
    return first, second, elbow


def rider_art(index):
    """The rider seated on bike `index`, from the rig pictures, in that bike's chassis coordinates."""
    bike = rig.BIKES[index]
    w, h = bike["size"]
    seat = (bike["seat"][0] * w, bike["seat"][1] * h)
    grip = (bike["grip"][0] * w, bike["grip"][1] * h)
    peg = (bike["peg"][0] * w, bike["peg"][1] * h)

    def part(name, at, angle):
        pw, ph = rig.RIDER[name]
        doc = {"rider_head": rig.rider_head, "rider_torso": rig.rider_torso}.get(name)
        doc = doc()[0] if doc else rig.limb(name, SUIT_ACCENT if "leg" in name else SUIT,
                                            SUIT if "leg" in name else SUIT_ACCENT,
                                            {"rider_lowerarm": "glove", "rider_lowerleg": "boot"}.get(name))[0]
        # pictures hang from their top end; rotate(-a) swings the lower end forward by a degrees
        return group(nest(doc, -pw / 2, -pw / 2, pw, ph), f"translate({at[0]:.2f},{at[1]:.2f}) rotate({-angle:.2f})")

    lean = 25
    tw, th = rig.RIDER["rider_torso"]
    shoulder = (seat[0] + (th - 4) * math.sin(math.radians(lean)), seat[1] - (th - 4) * math.cos(math.radians(lean)))
    hip_angle, knee_angle, knee = _limb_angles(seat, peg, 22 - 10, 24 - 5, True)
    arm_angle, fore_angle, elbow = _limb_angles(shoulder, grip, 18 - 8, 18 - 4, False)
    b = part("rider_upperleg", seat, hip_angle) + part("rider_lowerleg", knee, knee_angle)
    b += group(nest(rig.rider_torso()[0], -tw / 2, 0, tw, th),
               f"translate({shoulder[0]:.2f},{shoulder[1]:.2f}) rotate({lean}) translate(0,-2)")
    b += part("rider_upperarm", shoulder, arm_angle) + part("rider_lowerarm", elbow, fore_angle)
    b += nest(rig.rider_head()[0], shoulder[0] - 8, shoulder[1] - 22, 22, 22)
    return b


def ride_art(index, x, y, scale):
    """Bike and rider together."""
    return group(bike_art(index, 0, 0, 1) + rider_art(index), f"translate({x},{y}) scale({scale})")


def monster_art(x, y, scale):
    b = nest(rig.monster_body()[0], 0, 0, 112, 80)
    b += nest(rig.monster_wheel()[0], 14, 62, 40, 40) + nest(rig.monster_wheel()[0], 66, 62, 40, 40)
    b += nest(rig.monster_arm()[0], 96, 56, 56, 12)
    b += nest(rig.monster_cutter()[0], 132, 38, 48, 48)
    b += nest(ride.cutter_sparks(1)[0], 176, 38, 48, 48)
    return group(b, f"translate({x},{y}) scale({scale})")


def logo(x, y, size):
    b = text(x + 6, y + 8, "ROVASTEL", size, INK, extra='font-style="italic"')
    b += text(x, y, "ROVASTEL", size, AMBER, stroke=INK, sw=size * 0.09, extra='font-style="italic"')
    b += text(x, y + size * 0.62, "TUNNEL RIDER", size * 0.26, CAVE_MIST, extra='letter-spacing="6"')
    return b


def splash():
    b = tunnel(1)
    b += monster_art(-40, 330, 2.6)
    b += ride_art(0, 720, 424, 3.2)
    b += rect(0, 0, W, H, INK, extra='opacity="0.25"')
    b += logo(640, 230, 150)
    return svg(W, H, b), W, H


# Where the menu's ride snapshot comes to rest (the layout's node 17: x 615, y 250 up, at 0.4 of
# 480 x 270), in picture coordinates (y down): the monitor's screen is drawn exactly there.
SNAPSHOT_SCREEN = (615 - 96, 720 - 250 - 54, 192, 108)


def snapshot_monitor():
    """A monitor on a stand on the tunnel floor, its screen left dark for the snapshot."""
    x, y, w, h = SNAPSHOT_SCREEN
    cx, floor = x + w / 2, 560
    b = rect(cx - 7, y + h, 14, floor - y - h, STEEL_DK, 2, INK, 3)
    b += rect(cx - 46, floor - 10, 92, 12, UI_PANEL_HI, 4, INK, 3)
    b += rect(x - 12, y - 12, w + 24, h + 24, UI_PANEL_HI, 10, INK, 5)
    b += rect(x - 5, y - 5, w + 10, h + 10, INK, 4)
    b += circle(x + w + 2, y + h + 6, 2.5, GREEN)
    return b


def menu_background():
    b = tunnel(2)
    b += snapshot_monitor()
    b += monster_art(-90, 372, 1.8)
    b += ride_art(2, 300, 490, 1.6)
    b += rect(0, 0, W, H, INK, extra='opacity="0.35"')
    b += logo(470, 250, 128)
    return svg(W, H, b), W, H


def plain_background(shade=0.45, seed=3, lamp_xs=(180, 520, 860, 1200)):
    b = tunnel(seed, lamp_xs=lamp_xs)
    b += rect(0, 0, W, H, INK, extra=f'opacity="{shade}"')
    return svg(W, H, b), W, H


def blurred(seed, warm=False):
    b = tunnel(seed)
    if warm:
        b += rect(0, 0, W, H, AMBER_DK, extra='opacity="0.12"')
    b += rect(0, 0, W, H, INK, extra='opacity="0.35"')
    return svg(W, H, b), W, H, {"blur": 9}


def achievements_background():
    b = tunnel(5, lamps=False)
    b += rect(0, 0, W, H, INK, extra='opacity="0.55"')
    # The list below is clipped 57 points from the top of the screen: the bar ends just above that.
    b += rect(0, 0, W, 56, UI_PANEL) + rect(0, 52, W, 4, AMBER)
    b += text(640, 27, "COMPLETED TASKS", 40, UI_TEXT)
    return svg(W, H, b), W, H, {"blur": 0}


BIKE_NAMES = ["EMBER", "VIPER", "NOVA"]
BIKE_STATS = [  # speed, grip, flip (out of 5); the numbers follow each rig's character
    (3, 4, 4), (3, 5, 3), (5, 3, 2)]


def bike_card(index):
    w, h = 760, 440
    main, dark, light = BIKE_COLOURS[index]
    defs = radial("spot", [(0, light, 0.55), (0.6, main, 0.12), (1, UI_PANEL, 0)])
    # a JPEG has no transparency: the frame runs to the picture's edge, square, so no corner shows
    b = rect(0, 0, w, h, main)
    b += rect(6, 6, w - 12, h - 12, UI_PANEL, 18)
    b += f'<ellipse cx="380" cy="220" rx="330" ry="170" fill="url(#spot)"/>'
    b += f'<ellipse cx="380" cy="330" rx="260" ry="22" fill="{INK}" opacity="0.6"/>'
    bike = rig.BIKES[index]
    scale = 5.2
    bw, bh = bike["size"]
    b += bike_art(index, 380 - bw * scale / 2, 330 - (bike["rear"][1] * bh + bike["tyre"] / 2) * scale, scale)
    b += text(40, 52, BIKE_NAMES[index], 54, main, anchor="start", stroke=INK, sw=5)
    b += text(w - 40, 52, f"BIKE {index + 1}", 30, UI_MUTED, anchor="end")
    for k, (label, value) in enumerate(zip(("SPEED", "GRIP", "FLIP"), BIKE_STATS[index])):
        x = 60 + k * 230
        b += text(x, 388, label, 24, UI_TEXT, anchor="start")
        for j in range(5):
            b += rect(x + 76 + j * 26, 378, 20, 20, main if j < value else UI_PANEL_HI, 4, INK, 2)
    return svg(w, h, b, defs), w, h


def pointing_hand():
    """A hand pressing with its index finger, in a 48 x 80 box (finger tip at the top)."""
    return (rect(8, 34, 36, 38, UI_TEXT, 10, INK, 3.5)                 # fist
            + rect(2, 42, 14, 24, UI_TEXT, 7, INK, 3.5)                # thumb
            + rect(11, 2, 14, 48, UI_TEXT, 7, INK, 3.5)                # index finger, beside the thumb
            + path("M28,38 L28,48 M36,38 L36,48", "none", INK, 3)      # knuckles of the folded fingers
            + rect(10, 70, 32, 8, UI_MUTED, 3, INK, 3))                # cuff


# Where the ride's tutorial names a keyboard's keys when the device has one (picture coordinates, y
# down): under each hand's words, and the line under the lean sentence. The picture leaves them
# blank; the HUD writes the keys there.
TUTORIAL_KEY_ROWS = {"brake": (240, 386), "throttle": (720, 386), "lean": (480, 470)}


def tutorial():
    w, h = 960, 540
    b = rect(4, 4, w - 8, h - 8, UI_PANEL, 28, AMBER, 6, 'fill-opacity="0.92"')
    b += rect(w / 2 - 2, 90, 4, 310, UI_EDGE)
    b += text(w / 2, 54, "HOW TO RIDE", 46, AMBER)

    def hand(cx, cy, colour):
        return (circle(cx, cy, 58, "none", colour, 6, 'opacity="0.5"') + circle(cx, cy, 36, colour)
                + group(pointing_hand(), f"translate({cx - 24},{cy - 34}) scale(1.0)"))
    b += hand(240, 196, RED) + text(240, 298, "HOLD LEFT", 40, UI_TEXT) + text(240, 342, "to brake", 30, UI_MUTED,
                                                                             weight="normal")
    b += hand(720, 196, GREEN) + text(720, 298, "HOLD RIGHT", 40, UI_TEXT) + text(720, 342, "to ride", 30, UI_MUTED,
                                                                               weight="normal")
    # Leaning turns the bike only while the throttle is held: say so where the flips are explained.
    b += text(w / 2, 434, "While you hold right, tilt the device to lean: flip, wheelie, touch the roof.", 27,
              UI_TEXT, weight="normal")
    b += text(w / 2, 508, "TAP TO START", 30, AMBER)
    return svg(w, h, b), w, h


def hold_to_move():
    w, h = 300, 110
    b = rect(3, 3, w - 6, h - 6, UI_PANEL, 24, GREEN, 5, 'fill-opacity="0.9"')
    b += circle(56, 55, 30, GREEN) + group(pointing_hand(), "translate(40,26) scale(0.68)")
    b += text(190, 40, "HOLD", 38, UI_TEXT) + text(190, 78, "TO MOVE", 30, GREEN)
    return svg(w, h, b), w, h


def title_plate(label, w=480, h=46):
    b = path(f"M22,2 L{w - 22},2 L{w - 2},{h / 2} L{w - 22},{h - 2} L22,{h - 2} L2,{h / 2} Z", UI_PANEL, AMBER, 3)
    b += text(w / 2, h / 2 + 1, label, 32, UI_TEXT, extra='letter-spacing="3"')
    return svg(w, h, b), w, h


def touch_half():
    """A screen half used as a touch area: transparent, with a faint floor glow and a faint tap mark
    near the bottom so a new player sees the two halves without the ride being covered."""
    w, h = 640, 720
    defs = linear("f", [(0, UI_TEXT, 0), (1, UI_TEXT, 0.07)])
    b = rect(0, h - 150, w, 150, "url(#f)")
    b += circle(w / 2, h - 70, 34, "none", UI_TEXT, 4, 'opacity="0.16"')
    b += circle(w / 2, h - 70, 14, UI_TEXT, extra='opacity="0.12"')
    # No outline: the two halves meet at the middle of the screen, where their edges would draw a
    # line straight through the rider in every frame.
    return svg(w, h, b, defs), w, h


def photo_frame():
    """A camera viewfinder drawn over the tilted photo at the end of a ride."""
    w, h = 640, 540
    b = ""
    L, t = 70, 10
    for (x, y, sx, sy) in [(8, 8, 1, 1), (w - 8, 8, -1, 1), (8, h - 8, 1, -1), (w - 8, h - 8, -1, -1)]:
        b += path(f"M{x},{y + sy * L} L{x},{y} L{x + sx * L},{y}", "none", INK, t + 6)
        b += path(f"M{x},{y + sy * L} L{x},{y} L{x + sx * L},{y}", "none", UI_TEXT, t)
    b += circle(52, 46, 11, RED, INK, 3) + text(96, 46, "REC", 26, UI_TEXT, stroke=INK, sw=4)
    b += path(f"M{w / 2 - 24},{h / 2} L{w / 2 + 24},{h / 2} M{w / 2},{h / 2 - 24} L{w / 2},{h / 2 + 24}", "none",
              UI_TEXT, 3, 'opacity="0.6"')
    return svg(w, h, b), w, h


def counter_frame(i):
    """Rolling counter drum: even frames show the digit i / 2, odd frames are half way to the next digit."""
    w, h = 64, 84
    defs = ('<clipPath id="c"><rect x="6" y="6" width="52" height="72" rx="8"/></clipPath>'
            + linear("shade", [(0, INK, 0.7), (0.25, INK, 0), (0.75, INK, 0), (1, INK, 0.7)]))
    b = rect(2, 2, w - 4, h - 4, UI_PANEL, 11, INK, 4)
    b += rect(6, 6, 52, 72, "#fdf6e3", 8)
    d = i // 2
    digits = f"{text(32, 42, str(d), 62, INK)}"
    if i % 2 == 1:
        digits = text(32, 42 - 40, str(d), 62, INK) + text(32, 42 + 40, str(d + 1), 62, INK)
    b += f'<g clip-path="url(#c)">{digits}{rect(6, 6, 52, 72, "url(#shade)")}</g>'
    b += rect(2, 40, 6, 4, AMBER) + rect(w - 8, 40, 6, 4, AMBER)
    return svg(w, h, b, defs), w, h


def task_row(w, h, edge, inset=0):
    """A task row; `inset` leaves that many transparent pixels above and below it."""
    b = rect(2, 2 + inset, w - 4, h - 4 - 2 * inset, UI_PANEL, (h - 2 * inset) * 0.3, edge, 3, 'fill-opacity="0.92"')
    b += rect(14, 6 + inset, w - 28, 3, "#ffffff", 1.5, extra='opacity="0.12"')
    return svg(w, h, b), w, h


def task_panel():
    """A task row of the levels screen. The screen centres the task's text at x 522 and puts the
    tick at x 1107, so the row is a text field centred on 522 and, to its right, a round well
    centred on the tick, where the tick lands once the task is done."""
    w, h = 1160, 52
    field = 1044
    b = rect(2, 2, field - 4, h - 4, UI_PANEL, (h - 4) * 0.3, AMBER_DK, 3, 'fill-opacity="0.92"')
    b += rect(14, 6, field - 28, 3, "#ffffff", 1.5, extra='opacity="0.12"')
    b += circle(1107, h / 2, 23, UI_PANEL, AMBER_DK, 3, 'fill-opacity="0.92"')
    return svg(w, h, b), w, h


def message_plate():
    """The plate behind the levels screen's last words ("You Completed All Levels", "More Levels
    Coming Soon...."), so the text reads on the blurred tunnel."""
    w, h = 1000, 180
    b = rect(4, 4, w - 8, h - 8, UI_PANEL, 30, AMBER, 6, 'fill-opacity="0.94"')
    b += rect(24, 14, w - 48, 4, "#ffffff", 2, extra='opacity="0.12"')
    return svg(w, h, b), w, h


def store_card():
    """A store item card. The screen puts the price label 18 points above the card's bottom edge and
    the count badge at (272, 57), both fixed, so the price plate is the card's own amber foot, running
    to the picture's edge, and the badge sits astride the foot's top edge at the right."""
    w, h = 300, 380
    b = rect(4, 4, w - 8, h - 8, UI_PANEL, 24, UI_EDGE, 5)
    b += rect(4, 4, w - 8, 70, UI_PANEL_HI, 24) + rect(4, 50, w - 8, 24, UI_PANEL_HI)
    b += rect(4, 72, w - 8, 4, AMBER)
    b += circle(w / 2, 180, 74, UI_PANEL_HI, UI_EDGE, 4)
    top, low, r = h - 37, h - 1.5, 26.5
    b += path(f"M1.5,{top} H{w - 1.5} V{low - r} A{r},{r} 0 0 1 {w - 1.5 - r},{low} H{1.5 + r} "
              f"A{r},{r} 0 0 1 1.5,{low - r} Z", AMBER, INK, 3)
    b += rect(14, top + 5, w - 28, 4, AMBER_HI, 2)
    coin = __import__("ui").icon_coin()
    b += group(coin, f"translate(33,{top + 4}) scale(0.28)")
    return svg(w, h, b), w, h


def pause_panel():
    w, h = 292, 720
    b = rect(0, 0, w, h, UI_PANEL, extra='fill-opacity="0.95"')
    b += rect(w - 8, 0, 8, h, AMBER) + rect(w - 12, 0, 4, h, INK)
    # the resume button's top comes to 130 px from the top: title and rule stay above it
    b += text(140, 70, "PAUSED", 52, UI_TEXT, extra='letter-spacing="2"')
    b += rect(40, 108, 200, 4, AMBER, 2)
    return svg(w, h, b), w, h


def settings_panel():
    # as tall as its three rows need, with the header's gap below the last row too
    w, h = 900, 468
    b = rect(4, 4, w - 8, h - 8, UI_PANEL, 30, AMBER, 6, 'fill-opacity="0.95"')
    b += rect(4, 4, w - 8, 86, UI_PANEL_HI, 30) + rect(4, 60, w - 8, 30, UI_PANEL_HI)
    b += rect(4, 88, w - 8, 4, AMBER)
    b += text(w / 2, 48, "SETTINGS", 52, UI_TEXT, extra='letter-spacing="3"')
    icons = [lambda c: __import__("ui").icon_note(c), lambda c: __import__("ui").icon_speaker(c)]
    for k, icon in enumerate(icons):
        y = 160 + k * 120
        b += rect(40, y - 40, w - 80, 80, INK, 20, extra='opacity="0.5"')
        b += group(icon(AMBER), f"translate(62,{y - 30}) scale(0.6)")
    y = 400
    b += rect(40, y - 40, w - 80, 80, INK, 20, extra='opacity="0.5"')
    b += group(rect(30, 20, 40, 64, "none", 6, AMBER, 8) + rect(44, 70, 12, 6, AMBER)
               + path("M12,36 L12,68 M88,36 L88,68", "none", AMBER, 6), f"translate(62,{y - 30}) scale(0.6)")
    return svg(w, h, b), w, h


def level_medal():
    """The medal on the levels screen; its level number (a black label) sits on the disc at (21, 56)."""
    w, h = 42, 96
    b = poly([(4, 0), (17, 0), (21, 22), (10, 22)], RED, INK, 2) + poly([(38, 0), (25, 0), (21, 22), (32, 22)], CYAN,
                                                                        INK, 2)
    b += circle(21, 40, 19, GOLD, INK, 2.5) + circle(21, 40, 14, "#ffe27a")
    b += poly([(9, 56), (15, 94), (21, 84), (27, 94), (33, 56)], GOLD_DK, INK, 2)
    return svg(w, h, b), w, h


def snapshot():
    w, h = 480, 270
    b = group(tunnel(4, ground_y=560, roof_y=110) + ride_art(1, 520, 478, 1.7) + monster_art(120, 420, 1.3),
              f"scale({w / W})")
    b += rect(2, 2, w - 4, h - 4, "none", 10, AMBER, 4)
    return svg(w, h, b), w, h


def recipes():
    r = {
        "buried.jpg": splash,
        "NewFolder/bg.jpg": menu_background,
        # the store's subtitle sits just under the roof line, in the middle: no lamp there
        "bg.jpg": lambda: plain_background(0.45, 3, lamp_xs=(140, 400, 880, 1140)),
        "blurr.jpg": lambda: blurred(6),
        "blurbg.jpg": lambda: blurred(7, warm=True),
        "achievement_bg.jpg": achievements_background,
        "tutorial.png": tutorial,
        "holdtomove.png": hold_to_move,
        "selectbike.png": lambda: title_plate("SELECT BIKE"),
        "touch.png": touch_half,
        "framesnap.png": photo_frame,
        # the list's first row reaches 6 points past the top of the list's area: the inset keeps it whole
        "tab.png": lambda: task_row(1180, 80, UI_EDGE, inset=8),
        "panel.png": task_panel,
        "message_plate.png": message_plate,
        "tab2.png": store_card,
        "slide.png": pause_panel,
        "bg_music.png": settings_panel,
        "medal.png": level_medal,
        "play_screen_snapshot_01.png": snapshot,
    }
    for i in range(3):
        r[f"bike_0{i + 1}.jpg"] = (lambda k: lambda: bike_card(k))(i)
    for i in range(19):
        r[f"frames/{i}.png"] = (lambda k: lambda: counter_frame(k))(i)
    return r
