"""Buttons, icons, toggles, sliders and the small HUD pictures. Flat, high contrast, a dark ink outline,
one lit lip under every button; the pressed image sinks onto its lip and turns lighter."""

import math

from common import *  # noqa: F401,F403
from rig import HELMET_SHAPE

# Icons are drawn in a 100 x 100 box and scaled into place.


def icon_play(c):
    return poly([(34, 22), (80, 50), (34, 78)], c)


def icon_pause(c):
    return rect(28, 22, 16, 56, c, 4) + rect(56, 22, 16, 56, c, 4)


def icon_restart(c):
    return (path("M72,34 A28,28 0 1 0 78,58", "none", c, 11)
            + poly([(60, 18), (86, 30), (66, 48)], c))


def icon_home(c):
    return (poly([(50, 16), (86, 48), (76, 48), (76, 82), (24, 82), (24, 48), (14, 48)], c)
            + rect(43, 60, 14, 22, INK, 2))


def icon_back(c):
    return path("M62,20 L32,50 L62,80", "none", c, 14)


def icon_trophy(c):
    return (path("M28,18 L72,18 L70,44 Q66,62 50,64 Q34,62 30,44 Z", c)
            + path("M28,26 Q12,26 16,40 Q20,50 32,50", "none", c, 6)
            + path("M72,26 Q88,26 84,40 Q80,50 68,50", "none", c, 6)
            + rect(44, 62, 12, 14, c) + rect(30, 76, 40, 9, c, 2))


def icon_gift(c, ribbon):
    return (rect(18, 40, 64, 44, c, 4) + rect(12, 28, 76, 16, c, 4)
            + rect(44, 28, 12, 56, ribbon) + path("M50,28 Q30,6 26,22 Q26,30 50,28 Q70,6 74,22 Q74,30 50,28", ribbon))


def icon_note(c):
    return (circle(32, 72, 12, c) + circle(70, 64, 12, c) + rect(38, 22, 8, 50, c) + rect(76, 14, 8, 50, c)
            + poly([(38, 22), (84, 14), (84, 28), (38, 36)], c))


def icon_speaker(c):
    return (poly([(16, 38), (34, 38), (56, 20), (56, 80), (34, 62), (16, 62)], c)
            + path("M66,36 Q76,50 66,64", "none", c, 7) + path("M76,26 Q92,50 76,74", "none", c, 7))


def icon_slash(c):
    return path("M18,18 L82,82", "none", INK, 16) + path("M18,18 L82,82", "none", c, 8)


def icon_hourglass(c):
    return (rect(24, 14, 52, 9, c, 3) + rect(24, 77, 52, 9, c, 3)
            + path("M30,23 L70,23 L54,50 L70,77 L30,77 L46,50 Z", "none", c, 7)
            + poly([(38, 70), (62, 70), (50, 56)], c))


def icon_lock(c, shackle):
    return (path("M32,44 L32,32 Q32,12 50,12 Q68,12 68,32 L68,44", "none", shackle, 10)
            + rect(20, 42, 60, 48, c, 8) + circle(50, 62, 7, INK) + rect(47, 62, 6, 16, INK, 2))


def icon_check(c):
    return path("M22,52 L42,72 L80,30", "none", c, 13)


def icon_coin():
    return (circle(50, 50, 42, GOLD, INK, 6) + circle(50, 50, 30, "none", GOLD_DK, 5)
            + text(50, 52, "R", 44, GOLD_DK))


def icon_flag(c):
    return (rect(22, 12, 8, 78, c, 2)
            + "".join(rect(30 + 12 * i, 14 + 12 * j, 12, 12, c if (i + j) % 2 == 0 else INK)
                      for i in range(4) for j in range(3)))


def icon_thumb(c):
    return (rect(14, 44, 16, 40, c, 3)
            + path("M36,84 L36,46 L52,16 Q62,14 60,30 L56,42 L80,42 Q90,44 86,56 L80,80 Q78,86 70,86 Z", c))


def icon_gear(c):
    """Eight square teeth round a ring, the hub cut out in ink."""
    teeth = "".join(group(rect(42, 6, 16, 22, c, 3), f"rotate({45 * k} 50 50)") for k in range(8))
    return teeth + circle(50, 50, 30, c) + circle(50, 50, 12, INK)


def icon_share(c):
    """Three nodes joined by two links, the sharing sign."""
    links = path("M30,50 L70,24 M30,50 L70,76", "none", c, 8)
    return links + circle(30, 50, 14, c) + circle(70, 24, 14, c) + circle(70, 76, 14, c)


def icon_star(fill, stroke):
    return poly(star_points(50, 53, 46, 20), fill, stroke, 6)


def place(icon, x, y, size):
    return group(icon, f"translate({x},{y}) scale({size / 100:.4f})")


def pill(w, h, label, fill, lip, hi, pressed, icon=None, text_colour=INK, size=None):
    """A rectangular button with a lip. The pressed image sinks by the lip's height and lightens."""
    lip_h = 8
    r = h * 0.28
    top = lip_h if pressed else 2
    face = hi if pressed else fill
    b = ""
    if not pressed:
        b += rect(2, 2 + lip_h, w - 4, h - lip_h - 4, lip, r, INK, 4)
    b += rect(2, top, w - 4, h - lip_h - 4, face, r, INK, 4)
    b += rect(10, top + 6, w - 20, 5, "#ffffff", 2.5, extra='opacity="0.35"')
    cy = top + (h - lip_h - 4) / 2
    size = size or (h - lip_h) * 0.48
    if icon:
        isz = (h - lip_h) * 0.55
        b += place(icon(text_colour), 18, cy - isz / 2, isz)
        b += text(w / 2 + isz * 0.35, cy + 1, label, size, text_colour)
    else:
        b += text(w / 2, cy + 1, label, size, text_colour)
    if pressed:
        b += rect(8, top + 4, w - 16, h - lip_h - 12, "none", r * 0.8, "#ffffff", 2.5)
    return svg(w, h, b), w, h


def disabled_pill(w, h, label, icon=None):
    """The picture of a pill button that does not take a press yet: slate, flat on its lip, the
    label muted, so it reads as waiting rather than as pressed."""
    return pill(w, h, label, UI_EDGE, UI_PANEL, UI_EDGE, False, icon, UI_MUTED)


def round_button(d, icon, fill, lip, hi, pressed, icon_colour=INK):
    lip_h = max(4, d // 16)
    r = (d - lip_h) / 2 - 3
    cx = d / 2
    cy = r + 3 + (lip_h if pressed else 0)
    b = ""
    if not pressed:
        b += circle(cx, r + 3 + lip_h, r, lip, INK, 4)
    b += circle(cx, cy, r, hi if pressed else fill, INK, 4)
    shine = (f"M{cx - r * 0.6:.1f},{cy - r * 0.55:.1f} A{r * 0.8:.1f},{r * 0.8:.1f} 0 0 1 "
             f"{cx + r * 0.3:.1f},{cy - r * 0.78:.1f}")
    b += path(shine, "none", "#ffffff", max(2, d / 30), 'opacity="0.45"')
    isz = r * 1.15
    b += place(icon(icon_colour), cx - isz / 2, cy - isz / 2, isz)
    if pressed:
        b += circle(cx, cy, r - 6, "none", "#ffffff", 2.5)
    return svg(d, d, b), d, d


def tile_button(d, icon, fill, edge):
    """A square button for the .jpg buttons: no transparency, so the frame runs to the edge."""
    b = rect(0, 0, d, d, edge)
    b += rect(6, 6, d - 12, d - 12, fill, 12)
    isz = d * 0.56
    b += place(icon(UI_TEXT), (d - isz) / 2, (d - isz) / 2, isz)
    return svg(d, d, b), d, d


def badge(size, inner):
    b = circle(size / 2, size / 2, size / 2 - 2, UI_PANEL, INK, 2.5)
    b += place(inner, size * 0.14, size * 0.14, size * 0.72)
    return svg(size, size, b), size, size


def toggle_icon(d, icon, on):
    fill, lip, hi = (AMBER, AMBER_DK, AMBER_HI) if on else (UI_EDGE, UI_PANEL, UI_MUTED)
    doc = round_button(d, icon, fill, lip, hi, False, INK if on else UI_MUTED)
    if on:
        return doc
    w = d
    body = doc[0][doc[0].index("</defs>") + 7:-6]
    body += place(icon_slash(RED), d * 0.2, d * 0.18, d * 0.58)
    return svg(w, w, body), w, w


def switch(on):
    w, h = 150, 66
    track = GREEN if on else UI_EDGE
    b = rect(3, 3, w - 6, h - 6, track, (h - 6) / 2, INK, 4)
    kx = w - h / 2 if on else h / 2
    b += circle(kx, h / 2, h / 2 - 9, UI_TEXT, INK, 3)
    b += text(w * 0.36 if on else w * 0.64, h / 2 + 1, "ON" if on else "OFF", 26, INK if on else UI_MUTED)
    return svg(w, h, b), w, h


def slider_track(filled):
    w, h = 520, 24
    b = rect(2, 2, w - 4, h - 4, AMBER if filled else UI_PANEL, (h - 4) / 2, INK, 3)
    if filled:
        b += rect(10, 6, w - 20, 4, AMBER_HI, 2)
    return svg(w, h, b), w, h


def slider_thumb():
    d = 48
    b = circle(24, 24, 20, UI_TEXT, INK, 4) + circle(24, 24, 8, AMBER, INK, 2.5)
    return svg(d, d, b), d, d


def ring():
    d = 60
    b = circle(30, 30, 25, UI_PANEL, CYAN, 5) + circle(30, 30, 29, "none", INK, 2)
    return svg(d, d, b), d, d


def star(filled):
    d = 56
    b = place(icon_star(GOLD if filled else UI_PANEL_HI, INK if filled else UI_MUTED), 0, 0, d)
    if filled:
        b += place(path("M36,30 L50,14", "none", "#fff3c4", 7), 0, 0, d)
    return svg(d, d, b), d, d


def divider():
    # Screens scale this line uniformly: 4 to 5 times to strike a task's text through (520 to 650 px
    # long, 8 to 10 px thick, so the text still reads under it, and the results screen's ×5 from
    # x 600 stays on screen), 0.1 to park it as a small stub while the task is open.
    w, h = 130, 2
    return svg(w, h, rect(0, 0, w, h, AMBER, 1)), w, h


def levelup_spark():
    """A four-pointed gold spark with a soft glow, the particle of the level-up burst (white at its
    heart, so the emitter's colours tint it)."""
    d = 32
    defs = radial("g", [(0, "#ffffff", 0.9), (0.45, GLOW_HI, 0.35), (1, GLOW, 0)])
    b = circle(16, 16, 16, "url(#g)")
    b += poly([(16, 1), (19, 13), (31, 16), (19, 19), (16, 31), (13, 19), (1, 16), (13, 13)], "#ffffff")
    return svg(d, d, b, defs), d, d


def arrow():
    w, h = 96, 128
    b = path("M30,16 L78,64 L30,112", "none", INK, 30) + path("M30,16 L78,64 L30,112", "none", AMBER, 18)
    return svg(w, h, b), w, h


def padlock(level):
    w, h = 150, 180
    b = place(icon_lock(RED, STEEL), 0, 0, 150)
    b = path("M48,66 L48,48 Q48,18 75,18 Q102,18 102,48 L102,66", "none", INK, 20)
    b += path("M48,66 L48,48 Q48,18 75,18 Q102,18 102,48 L102,66", "none", STEEL, 11)
    b += rect(22, 64, 106, 102, RED, 16, INK, 5)
    b += rect(32, 74, 86, 8, "#ff8a80", 4)
    b += text(75, 122, f"LV {level}", 40, UI_TEXT, stroke=INK, sw=5)
    return svg(w, h, b), w, h


def x2():
    w, h = 56, 48
    b = rect(2, 2, w - 4, h - 4, GREEN, 10, INK, 3) + text(w / 2, h / 2 + 1, "x2", 30, INK)
    return svg(w, h, b), w, h


def helmet_icon():
    d = 48
    b = circle(24, 24, 22, UI_PANEL, INK, 2.5)
    b += group(HELMET_SHAPE(GOLD), "translate(7.5,7) scale(1.35)")
    return svg(d, d, b), d, d


def recipes():
    r = {}

    def pair(base, pressed_name, maker):
        r[base] = lambda: maker(False)
        r[pressed_name] = lambda: maker(True)

    amber = (AMBER, AMBER_DK, AMBER_HI)
    cyan = (CYAN, CYAN_DK, "#8ff0fa")
    slate = (UI_PANEL_HI, INK, UI_EDGE)
    pair("back.png", "back_touch.png", lambda p: pill(220, 84, "BACK", *slate, p, icon_back, UI_TEXT))
    pair("begin.png", "begin_touch.png", lambda p: pill(240, 84, "BEGIN", *amber, p, icon_play))
    pair("unlock_btn.png", "unlock_touch.png", lambda p: pill(240, 84, "UNLOCK", *cyan, p,
                                                              lambda c: icon_lock(c, c)))
    pair("continue.png", "continue_touch.png", lambda p: pill(280, 84, "CONTINUE", *amber, p))
    r["continue_disabled.png"] = lambda: disabled_pill(280, 84, "CONTINUE")
    # The results screen's three buttons, one style: pills like the other screens' buttons.
    pair("share_btn.png", "share_btn_touch.png", lambda p: pill(220, 84, "SHARE", *slate, p, icon_share, UI_TEXT))
    pair("home_btn.png", "home_btn_touch.png", lambda p: pill(220, 84, "HOME", *slate, p, icon_home, UI_TEXT))
    pair("replay_btn.png", "replay_btn_touch.png", lambda p: pill(220, 84, "REPLAY", *amber, p, icon_restart))
    pair("menu.png", "menu_touch.png", lambda p: pill(220, 84, "MENU", *slate, p, icon_home, UI_TEXT))
    pair("play.png", "play_touch.png", lambda p: round_button(200, icon_play, *amber, p))
    pair("restart.png", "restart_touch.png", lambda p: round_button(120, icon_restart, *amber, p))
    pair("pause.png", "pause_touch.png", lambda p: round_button(84, icon_pause, *slate, p, UI_TEXT))
    pair("slomo_btn.png", "slomo_btn_touch.png", lambda p: round_button(96, icon_hourglass, *cyan, p))
    pair("settings.png", "settings_touch.png", lambda p: round_button(96, icon_gear, *slate, p, UI_TEXT))
    pair("share.png", "share_touch.png", lambda p: round_button(96, icon_share, *slate, p, UI_TEXT))
    pair("rate.png", "rate_touch.png",
         lambda p: round_button(96, lambda c: icon_star(GOLD, INK), *slate, p))
    r["plays.png"] = lambda: round_button(140, icon_trophy, *amber, False)
    r["gift.png"] = lambda: round_button(120, lambda c: icon_gift(RED, GOLD), *slate, False)
    r["home.jpg"] = lambda: tile_button(120, icon_home, UI_PANEL_HI, AMBER)
    r["replay.jpg"] = lambda: tile_button(120, icon_restart, UI_PANEL_HI, AMBER)
    r["arrow.png"] = arrow
    r["levelup_spark.png"] = levelup_spark
    r["music.png"] = lambda: toggle_icon(96, icon_note, True)
    r["music_off.png"] = lambda: toggle_icon(96, icon_note, False)
    r["sound.png"] = lambda: toggle_icon(96, icon_speaker, True)
    r["sound_off.png"] = lambda: toggle_icon(96, icon_speaker, False)
    r["on_btn.png"] = lambda: switch(True)
    r["off_btn.png"] = lambda: switch(False)
    r["NewFolder1/sickbar.png"] = lambda: slider_track(False)
    r["NewFolder1/sickbar_play.png"] = lambda: slider_track(True)
    r["NewFolder1/play_btn.png"] = slider_thumb
    r["circle.png"] = ring
    r["star.png"] = lambda: star(True)
    r["star_fill.png"] = lambda: star(False)
    r["ok_icon.png"] = lambda: badge(44, icon_check(GREEN))
    r["coins.png"] = lambda: (svg(48, 48, place(icon_coin(), 0, 0, 48)), 48, 48)
    r["distance.png"] = lambda: badge(48, icon_flag(UI_TEXT))
    r["helmet.png"] = helmet_icon
    r["x2.png"] = x2
    r["Facebook_like_thumb.png"] = lambda: (svg(48, 48, rect(2, 2, 44, 44, "#3b6fd8", 9, INK, 2.5)
                                                + place(icon_thumb(UI_TEXT), 8, 7, 32)), 48, 48)
    r["medal_l.png"] = lambda: (svg(40, 52, poly([(8, 0), (18, 0), (22, 24), (12, 24)], RED, INK, 2)
                                   + poly([(32, 0), (22, 0), (18, 24), (28, 24)], CYAN, INK, 2)
                                   + circle(20, 34, 15, GOLD, INK, 2.5)
                                   + poly(star_points(20, 34.5, 9, 4), GOLD_DK)), 40, 52)
    r["divider_main_screen.png"] = divider
    r["NewFolder/divider_main_screen.png"] = divider
    r["lock.png"] = lambda: padlock(4)
    r["lock1.png"] = lambda: padlock(7)
    r["transparent.png"] = lambda: (svg(64, 64, ""), 64, 64)
    return r
