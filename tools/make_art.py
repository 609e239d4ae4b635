#!/usr/bin/env python3
"""Draws the game's shared pictures into content/Art/ as SVG.

    tools/make_art.py            write every picture
    tools/make_art.py --check    exit 1 if a picture differs from what this script draws

One style for all: flat fills, a darker rim band around each shape and a
lighter patch where the light comes from (the upper left). Random details
come from seeded generators, so every run writes the same files.

Picture sizes are fixed by the templates that show them (100 pixels per
unit unless a sprite description says otherwise): the tree's parts line up
with the positions in Prefabs/Level/Tree.json.
"""

import argparse
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source folders free of caches
sys.path.insert(0, HERE)

import generated_files  # noqa: E402
from svgkit import PALETTE as P  # noqa: E402
from svgkit import Svg, fmt  # noqa: E402
from svgkit import rect_ring  # noqa: E402
from terrain_art import ground_svg, rock_svg  # noqa: E402

ART = os.path.join(os.path.dirname(HERE), "content", "Art")


def trunk():
    """140 x 220: the trunk stands on the tree's origin and forks under the crown."""
    svg = Svg(140, 220)
    outline = ("M50 218 Q56 170 60 120 Q44 96 18 78 Q14 70 22 66 Q46 80 62 98 Q62 62 56 30 Q60 22 68 24 "
               "Q76 62 72 104 Q90 76 118 62 Q126 64 124 74 Q98 90 80 122 Q82 170 92 218 Q70 222 50 218 Z")
    svg.path(outline, fill=P["trunk"], stroke=P["trunk_dark"], stroke_width=5, stroke_linejoin="round")
    svg.path("M62 214 Q66 170 66 124", stroke=P["trunk_dark"], stroke_width=4, stroke_linecap="round",
             stroke_opacity=0.6)
    svg.path("M56 200 Q58 160 62 128", stroke="#a8744a", stroke_width=4, stroke_linecap="round")
    svg.path("M40 218 Q52 206 58 196 M102 218 Q86 206 82 194", stroke=P["trunk"], stroke_width=7,
             stroke_linecap="round")
    return svg.text()


def leaves():
    """240 x 180: the crown, grown in from nothing when the tree has drunk enough."""
    rng = random.Random(21)
    svg = Svg(240, 180)
    blobs = [(72, 104, 50), (168, 104, 50), (120, 70, 58), (92, 62, 38), (150, 60, 36), (120, 120, 44)]
    for cx, cy, r in blobs:
        svg.circle(cx, cy, r + 5, P["leaf_dark"])
    for cx, cy, r in blobs:
        svg.circle(cx, cy, r, P["leaf"])
    for cx, cy, r in [(96, 52, 22), (150, 76, 18), (66, 96, 16), (124, 30, 14)]:
        svg.circle(cx, cy, r, P["leaf_light"])
    for _ in range(14):
        a, d = rng.uniform(0, 2 * math.pi), rng.uniform(20, 70)
        x, y = 120 + d * math.cos(a) * 1.3, 88 + d * math.sin(a) * 0.8
        svg.ellipse(x, y, 7, 3.5, P["leaf_dark"], angle=rng.uniform(-60, 60), fill_opacity=0.7)
    return svg.text()


def flower():
    """80 x 80: one flower, one star."""
    svg = Svg(80, 80)
    for k in range(5):
        a = -90 + 72 * k
        x, y = 40 + 19 * math.cos(math.radians(a)), 40 + 19 * math.sin(math.radians(a))
        svg.ellipse(x, y, 17, 12, P["petal"], angle=a, stroke=P["petal_rim"], stroke_width=3)
    for k in range(5):
        a = -90 + 72 * k
        x, y = 40 + 22 * math.cos(math.radians(a)), 40 + 22 * math.sin(math.radians(a))
        svg.ellipse(x - 2, y - 2, 6, 3.5, "#ffd3e6", angle=a)
    svg.circle(40, 40, 12, P["flower_core"], stroke=P["flower_core_rim"], stroke_width=3)
    svg.circle(36, 36, 4, "#fff3b0")
    return svg.text()


def glow():
    """320 x 320: the halo behind a tree in full blossom (its opacity is animated)."""
    svg = Svg(320, 320)
    for r, a in [(158, 0.12), (128, 0.14), (98, 0.18), (68, 0.24)]:
        svg.circle(160, 160, r, "#fff2a8", fill_opacity=a)
    return svg.text()


def sparkle():
    svg = Svg(32, 32)
    svg.path("M16 0 L19 13 L32 16 L19 19 L16 32 L13 19 L0 16 L13 13 Z", fill="#fff4b0")
    svg.circle(16, 16, 4, "#ffffff")
    return svg.text()


def steam():
    svg = Svg(64, 64)
    for cx, cy, r, a in [(32, 34, 29, 0.3), (24, 30, 16, 0.35), (40, 28, 18, 0.35), (32, 36, 12, 0.45)]:
        svg.circle(cx, cy, r, "#ffffff", fill_opacity=a)
    return svg.text()


def soil():
    """300 x 60: a mound of dark, moist earth that soaks up the water."""
    rng = random.Random(31)
    svg = Svg(300, 60)
    mound = "M4 58 Q6 18 40 13 Q150 4 260 13 Q294 18 296 58 Z"
    svg.path(mound, fill=P["soil"], stroke=P["soil_rim"], stroke_width=5, stroke_linejoin="round")
    svg.path("M16 26 Q40 14 80 14 Q150 8 224 14 Q266 16 284 26 Q150 20 16 26 Z", fill=P["soil_light"])
    for _ in range(26):
        x, y = rng.uniform(24, 276), rng.uniform(30, 52)
        svg.circle(x, y, rng.uniform(1.5, 3.5), P["soil_rim"] if rng.random() < 0.6 else P["soil_light"])
    for x in (30, 64, 112, 196, 238, 270):
        y = 15 if 40 < x < 260 else 19
        svg.path(f"M{x} {y} Q{x - 5} {y - 8} {x - 9} {y - 10} M{x} {y} Q{x + 4} {y - 9} {x + 8} {y - 11}",
                 stroke=P["grass"], stroke_width=3, stroke_linecap="round")
    return svg.text()


def hot():
    """180 x 140: a glowing ember. The halo is faint (under half opacity), so the
    collider, traced from the opaque pixels, covers only the ember itself."""
    rng = random.Random(41)
    svg = Svg(180, 140)
    svg.ellipse(90, 72, 88, 68, P["glow"], fill_opacity=0.18)
    svg.ellipse(90, 72, 76, 58, P["glow"], fill_opacity=0.22)
    body = [(24, 112), (30, 58), (62, 26), (108, 24), (150, 54), (156, 112)]
    ring = " ".join(f"{'M' if i == 0 else 'L'}{x} {y}" for i, (x, y) in enumerate(body))
    svg.path(ring + " Q90 124 24 112 Z", fill=P["hot_body"], stroke=P["hot_rim"], stroke_width=6,
             stroke_linejoin="round")
    svg.path("M40 104 L46 64 L70 40 L104 38 L136 62 L140 104 Q90 114 40 104 Z", fill=P["hot_mid"])
    svg.path("M60 96 L66 70 L84 56 L104 58 L120 74 L120 96 Q90 104 60 96 Z", fill=P["hot_core"])
    for _ in range(3):
        x = rng.uniform(60, 120)
        svg.path(f"M{fmt(x)} 100 Q{fmt(x + rng.uniform(-20, 20))} 76 {fmt(x + rng.uniform(-12, 12))} 50",
                 stroke=P["hot_spark"], stroke_width=4, stroke_linecap="round", stroke_opacity=0.85)
    for cx, cy in [(52, 82), (132, 86), (98, 44)]:
        svg.circle(cx, cy, 4, P["hot_spark"])
    return svg.text()


def loss():
    """600 x 100: a thorny pit; the loss zone it marks takes the water that falls in."""
    rng = random.Random(51)
    svg = Svg(600, 100)
    svg.path("M0 100 L0 30 Q300 14 600 30 L600 100 Z", fill=P["pit"], stroke=P["pit_dark"], stroke_width=6)
    svg.path("M12 100 L14 52 Q300 38 586 52 L588 100 Z", fill=P["pit_dark"])
    x = 6.0
    while x < 594:
        w, h = rng.uniform(14, 22), rng.uniform(22, 38)
        base = 30 - 16 * math.sin(math.pi * x / 600)
        svg.polygon([(x, base + 4), (x + w / 2 + rng.uniform(-3, 3), base - h), (x + w, base + 4)], P["thorn"],
                    stroke=P["pit_dark"], stroke_width=2, stroke_linejoin="round")
        x += w + rng.uniform(4, 12)
    return svg.text()


def ground():
    """The stock strip of Prefabs/Level/Ground, 3 x 1.2 units: levels built by
    tools/build_levels.py draw their own ground in the same way."""
    text, _, _ = ground_svg([rect_ring(-1.205, -0.305, 1.205, 0.305, 0.12)], [], 100, 71)
    return text


def rock():
    """The stock boulder of Prefabs/Level/Rock, 1.6 x 1.1 units."""
    ring = [(-0.72, -0.45), (0.75, -0.47), (0.8, 0.05), (0.42, 0.5), (-0.2, 0.55), (-0.68, 0.2)]
    text, _, _ = rock_svg(ring, 100, 61)
    return text


# The user interface: panels and buttons are drawn small with a uniform
# border and stretched by nine-slicing (slice borders in Prefabs/UI/...);
# icons are white and tinted by the UI's images.


def rounded(svg, x, y, w, h, r, fill, **attrs):
    svg.path(f"M{x + r} {y} H{x + w - r} Q{x + w} {y} {x + w} {y + r} V{y + h - r} Q{x + w} {y + h} {x + w - r} "
             f"{y + h} H{x + r} Q{x} {y + h} {x} {y + h - r} V{y + r} Q{x} {y} {x + r} {y} Z", fill=fill, **attrs)


def panel():
    """64 x 64, slice border 24: the cream card of dialogs."""
    svg = Svg(64, 64)
    rounded(svg, 2, 4, 60, 58, 20, "#000000", fill_opacity=0.18)
    rounded(svg, 2, 2, 60, 56, 20, "#fff7e6", stroke="#d9a566", stroke_width=4)
    rounded(svg, 8, 8, 48, 10, 5, "#ffffff", fill_opacity=0.7)
    return svg.text()


def bar():
    """64 x 64, slice border 22: the wooden plank of the top bar."""
    svg = Svg(64, 64)
    rounded(svg, 2, 4, 60, 58, 18, "#000000", fill_opacity=0.2)
    rounded(svg, 2, 2, 60, 56, 18, P["trunk"], stroke=P["trunk_dark"], stroke_width=4)
    rounded(svg, 8, 7, 48, 8, 4, "#a8744a")
    svg.path("M10 40 Q32 36 54 40", stroke=P["trunk_dark"], stroke_width=2, stroke_opacity=0.5)
    return svg.text()


def button(face, band, rim):
    """64 x 64, slice border 24: a raised button, its lower edge in shade."""
    svg = Svg(64, 64)
    rounded(svg, 2, 6, 60, 56, 20, rim)
    rounded(svg, 2, 2, 60, 54, 20, band, stroke=rim, stroke_width=3)
    rounded(svg, 4, 4, 56, 44, 18, face)
    rounded(svg, 12, 8, 40, 9, 4.5, "#ffffff", fill_opacity=0.45)
    return svg.text()


def round_button():
    """96 x 96: the cream disc of the top bar's buttons."""
    svg = Svg(96, 96)
    svg.circle(48, 51, 44, "#000000", fill_opacity=0.2)
    svg.circle(48, 48, 44, "#e8c48e", stroke=P["trunk_dark"], stroke_width=4)
    svg.circle(48, 45, 38, "#fff7e6")
    svg.ellipse(40, 26, 16, 7, "#ffffff", angle=-15, fill_opacity=0.8)
    return svg.text()


def icon_home():
    svg = Svg(64, 64)
    svg.path("M8 32 L32 10 L56 32 L49 32 L49 54 L37 54 L37 40 L27 40 L27 54 L15 54 L15 32 Z", fill="#ffffff",
             stroke_linejoin="round")
    return svg.text()


def icon_restart():
    svg = Svg(64, 64)
    svg.path("M49 24 A20 20 0 1 0 52 38", stroke="#ffffff", stroke_width=8, stroke_linecap="round")
    svg.polygon([(40, 12), (58, 14), (52, 31)], "#ffffff", stroke="#ffffff", stroke_width=3,
                stroke_linejoin="round")
    return svg.text()


def icon_next():
    svg = Svg(64, 64)
    svg.polygon([(14, 12), (40, 32), (14, 52)], "#ffffff", stroke="#ffffff", stroke_width=6, stroke_linejoin="round")
    svg.polygon([(34, 12), (58, 32), (34, 52)], "#ffffff", stroke="#ffffff", stroke_width=6, stroke_linejoin="round")
    return svg.text()


def speaker(svg):
    svg.polygon([(8, 24), (20, 24), (34, 10), (34, 54), (20, 40), (8, 40)], "#ffffff", stroke="#ffffff",
                stroke_width=4, stroke_linejoin="round")


def icon_sound_on():
    svg = Svg(64, 64)
    speaker(svg)
    svg.path("M42 22 Q48 32 42 42 M48 14 Q60 32 48 50", stroke="#ffffff", stroke_width=5, stroke_linecap="round")
    return svg.text()


def icon_sound_off():
    svg = Svg(64, 64)
    speaker(svg)
    svg.path("M42 22 L58 42 M58 22 L42 42", stroke="#ffffff", stroke_width=6, stroke_linecap="round")
    return svg.text()


def star_points(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        a = math.radians(-90 + 36 * k)
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star_gold():
    """96 x 96: an award star."""
    svg = Svg(96, 96)
    svg.polygon(star_points(48, 52, 44, 20), "#000000", fill_opacity=0.15)
    svg.polygon(star_points(48, 49, 44, 20), P["flower_core"], stroke=P["flower_core_rim"], stroke_width=5,
                stroke_linejoin="round")
    svg.polygon(star_points(44, 42, 18, 8), "#fff3b0")
    return svg.text()


def star_slot():
    """96 x 96: the empty socket an award star flies into."""
    svg = Svg(96, 96)
    svg.polygon(star_points(48, 49, 44, 20), "#c9a77a", stroke="#b08a5c", stroke_width=5, stroke_linejoin="round")
    svg.polygon(star_points(48, 51, 34, 15), "#b89467")
    return svg.text()


def hand():
    """96 x 128: the help hand, its fingertip at the top left."""
    svg = Svg(96, 128)
    outline = ("M30 10 Q30 2 38 2 Q46 2 46 10 L46 52 Q50 46 56 48 Q62 50 62 58 Q66 52 72 54 Q78 57 78 64 "
               "Q82 60 87 63 Q92 66 92 74 L92 94 Q92 120 66 124 L48 124 Q28 122 20 104 L8 80 Q4 72 10 68 "
               "Q16 64 22 70 L30 80 Z")
    svg.path(outline, fill="#000000", fill_opacity=0.18, transform="translate(3 4)")
    svg.path(outline, fill="#ffffff", stroke=P["soil"], stroke_width=4, stroke_linejoin="round")
    svg.path("M46 60 L46 76 M62 62 L62 78 M78 68 L78 82", stroke=P["soil_light"], stroke_width=3,
             stroke_linecap="round")
    return svg.text()


def tile(face, band, rim):
    """112 x 112: a level button, a raised square with a shaded lower edge."""
    svg = Svg(112, 112)
    rounded(svg, 3, 9, 106, 100, 24, "#000000", fill_opacity=0.18)
    rounded(svg, 3, 5, 106, 100, 24, band, stroke=rim, stroke_width=4)
    rounded(svg, 7, 8, 98, 84, 20, face)
    rounded(svg, 18, 13, 76, 12, 6, "#ffffff", fill_opacity=0.55)
    return svg.text()


def badge_done():
    """64 x 64: the done mark of a solved level, a green disc with a tick."""
    svg = Svg(64, 64)
    svg.circle(32, 34, 28, "#000000", fill_opacity=0.18)
    svg.circle(32, 31, 28, P["grass"], stroke="#3f7a22", stroke_width=4)
    svg.path("M18 32 L28 42 L46 22", stroke="#ffffff", stroke_width=8, stroke_linecap="round",
             stroke_linejoin="round")
    return svg.text()


def icon_lock():
    svg = Svg(64, 64)
    svg.path("M20 30 L20 20 Q20 8 32 8 Q44 8 44 20 L44 30", stroke="#ffffff", stroke_width=7)
    rounded(svg, 12, 28, 40, 30, 6, "#ffffff")
    svg.circle(32, 41, 5, "#000000", fill_opacity=0.35)
    svg.path("M32 42 L32 50", stroke="#000000", stroke_width=4, stroke_opacity=0.35, stroke_linecap="round")
    return svg.text()


def icon_play():
    svg = Svg(64, 64)
    svg.polygon([(18, 10), (54, 32), (18, 54)], "#ffffff", stroke="#ffffff", stroke_width=8, stroke_linejoin="round")
    return svg.text()


def icon_levels():
    svg = Svg(64, 64)
    for x in (8, 36):
        for y in (8, 36):
            rounded(svg, x, y, 20, 20, 5, "#ffffff")
    return svg.text()


def icon_arrow(direction):
    """A thick chevron pointing left (-1) or right (1)."""
    svg = Svg(64, 64)
    if direction < 0:
        d = "M40 12 L20 32 L40 52"
    else:
        d = "M24 12 L44 32 L24 52"
    svg.path(d, stroke="#ffffff", stroke_width=10, stroke_linecap="round", stroke_linejoin="round")
    return svg.text()


def icon_back():
    svg = Svg(64, 64)
    svg.path("M26 18 L10 32 L26 46", stroke="#ffffff", stroke_width=8, stroke_linecap="round",
             stroke_linejoin="round")
    svg.path("M12 32 L40 32 Q54 32 54 44 L54 50", stroke="#ffffff", stroke_width=8, stroke_linecap="round",
             stroke_linejoin="round")
    return svg.text()


def icon_trash():
    svg = Svg(64, 64)
    svg.path("M12 16 L52 16 M26 16 L26 9 L38 9 L38 16", stroke="#ffffff", stroke_width=6, stroke_linecap="round",
             stroke_linejoin="round")
    svg.path("M16 22 L48 22 L44 56 L20 56 Z", fill="#ffffff", stroke="#ffffff", stroke_width=2,
             stroke_linejoin="round")
    svg.path("M27 29 L27 49 M37 29 L37 49", stroke="#000000", stroke_width=4, stroke_opacity=0.3,
             stroke_linecap="round")
    return svg.text()


def dot():
    """32 x 32: a page dot (tinted by the page marker)."""
    svg = Svg(32, 32)
    svg.circle(16, 17, 13, "#000000", fill_opacity=0.2)
    svg.circle(16, 15, 13, "#ffffff")
    return svg.text()


def backdrop():
    """540 x 960: the menus' landscape: sky in soft bands, clouds, pale hills
    and a strip of grassy earth along the bottom."""
    rng = random.Random(41)
    svg = Svg(540, 960)
    bands = [P["sky_top"], "#c2e2f1", P["sky_mid"], "#d9ecef", P["sky_low"]]
    for k, colour in enumerate(bands):
        svg.path(f"M0 {k * 150} H540 V960 H0 Z", fill=colour)
    for cx, cy, w in [(96, 250, 1.0), (420, 170, 0.8), (330, 420, 0.7), (70, 560, 0.6)]:
        for dx, dy, r in [(-34, 6, 24), (0, -8, 32), (36, 4, 26), (8, 12, 24)]:
            svg.circle(cx + dx * w, cy + dy * w, r * w, P["cloud"])
    svg.path("M0 760 Q120 690 240 730 Q360 770 540 700 V960 H0 Z", fill=P["hill_far"])
    svg.path("M0 800 Q150 760 300 800 Q430 834 540 790 V960 H0 Z", fill=P["hill_near"])
    svg.path("M0 850 Q270 828 540 850 V960 H0 Z", fill=P["ground"])
    svg.path("M0 850 Q270 828 540 850", stroke=P["grass_dark"], stroke_width=14)
    svg.path("M0 846 Q270 824 540 846", stroke=P["grass"], stroke_width=9)
    flecks = svg.batch(P["ground_fleck"], fill_opacity=0.6)
    pebbles = svg.batch(P["pebble_light"])
    for _ in range(40):
        flecks.ellipse(rng.uniform(0, 540), rng.uniform(872, 955), rng.uniform(4, 9), 1.6, angle=rng.uniform(-8, 8))
    for _ in range(14):
        pebbles.ellipse(rng.uniform(10, 530), rng.uniform(876, 950), rng.uniform(5, 9), rng.uniform(3, 5),
                        angle=rng.uniform(-20, 20))
    return svg.text()


PICTURES = {
    "trunk.svg": trunk,
    "leaves.svg": leaves,
    "flower.svg": flower,
    "glow.svg": glow,
    "sparkle.svg": sparkle,
    "steam.svg": steam,
    "soil.svg": soil,
    "hot.svg": hot,
    "loss.svg": loss,
    "rock.svg": rock,
    "ground.svg": ground,
    "UI/panel.svg": panel,
    "UI/bar.svg": bar,
    "UI/button_green.svg": lambda: button(P["grass"], P["grass_dark"], "#3f7a22"),
    "UI/button_orange.svg": lambda: button("#ffa23a", "#e07b12", "#b85a08"),
    "UI/button_round.svg": round_button,
    "UI/icon_home.svg": icon_home,
    "UI/icon_restart.svg": icon_restart,
    "UI/icon_next.svg": icon_next,
    "UI/icon_sound_on.svg": icon_sound_on,
    "UI/icon_sound_off.svg": icon_sound_off,
    "UI/star_gold.svg": star_gold,
    "UI/star_slot.svg": star_slot,
    "UI/hand.svg": hand,
    "UI/tile.svg": lambda: tile("#fff7e6", "#e8c48e", P["trunk_dark"]),
    "UI/tile_locked.svg": lambda: tile("#c9bba5", "#a8977e", "#6f604c"),
    "UI/badge_done.svg": badge_done,
    "UI/icon_lock.svg": icon_lock,
    "UI/icon_play.svg": icon_play,
    "UI/icon_levels.svg": icon_levels,
    "UI/icon_left.svg": lambda: icon_arrow(-1),
    "UI/icon_right.svg": lambda: icon_arrow(1),
    "UI/icon_back.svg": icon_back,
    "UI/icon_trash.svg": icon_trash,
    "UI/dot.svg": dot,
    "UI/backdrop.svg": backdrop,
}


def main(argv):
    parser = argparse.ArgumentParser(description="Draw the shared pictures into content/Art.")
    parser.add_argument("--check", action="store_true", help="only compare; exit 1 when a picture is out of date")
    args = parser.parse_args(argv)
    files = {name: draw() for name, draw in PICTURES.items()}
    outdated = generated_files.update(ART, files, args.check, shown="content/Art/")
    return generated_files.check_result("make_art", outdated, args.check)

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
