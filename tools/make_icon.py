#!/usr/bin/env python3
"""Draws the game's icon (packaging/icons/bloom.svg) in the game's flat style,
and the hicolor PNG sizes from it with rsvg-convert (Debian's librsvg2-bin).

    tools/make_icon.py            write the SVG and the PNGs
    tools/make_icon.py --check    exit 1 if the SVG differs from what this script draws
"""

import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source folders free of caches
sys.path.insert(0, HERE)

from svgkit import PALETTE as P  # noqa: E402
from svgkit import Svg  # noqa: E402

ICONS = os.path.join(os.path.dirname(HERE), "packaging", "icons")
SIZES = (16, 32, 48, 64, 128, 256, 512)


def icon():
    """256 x 256: a blossoming tree on a mound of earth, a drop of water falling to it, under a sky tile."""
    svg = Svg(256, 256)
    svg.path("M40 8 H216 Q248 8 248 40 V216 Q248 248 216 248 H40 Q8 248 8 216 V40 Q8 8 40 8 Z", fill=P["sky_top"])
    svg.path("M8 170 Q70 140 128 150 Q190 138 248 166 V216 Q248 248 216 248 H40 Q8 248 8 216 Z",
             fill=P["ground_rim"])
    svg.path("M8 178 Q70 150 128 160 Q190 148 248 174 V216 Q248 248 216 248 H40 Q8 248 8 216 Z", fill=P["ground"])
    svg.path("M8 178 Q70 150 128 160 Q190 148 248 174 V184 Q190 158 128 170 Q70 160 8 188 Z", fill=P["grass"])
    svg.path("M118 170 Q122 130 120 104 L136 104 Q134 130 140 170 Z", fill=P["trunk"], stroke=P["trunk_dark"],
             stroke_width=4, stroke_linejoin="round")
    for cx, cy, r in [(92, 96, 38), (164, 96, 38), (128, 70, 46)]:
        svg.circle(cx, cy, r + 5, P["leaf_dark"])
    for cx, cy, r in [(92, 96, 38), (164, 96, 38), (128, 70, 46)]:
        svg.circle(cx, cy, r, P["leaf"])
    svg.circle(110, 54, 16, P["leaf_light"])
    for cx, cy in [(94, 92), (158, 84), (128, 60)]:
        for dx, dy in [(0, -9), (9, 0), (0, 9), (-9, 0)]:
            svg.circle(cx + dx, cy + dy, 8, P["petal"], stroke=P["petal_rim"], stroke_width=2)
        svg.circle(cx, cy, 6, P["flower_core"], stroke=P["flower_core_rim"], stroke_width=2)
    svg.path("M212 22 Q228 48 228 58 A16 16 0 0 1 196 58 Q196 48 212 22 Z", fill="#3f7fd0", stroke="#23548f",
             stroke_width=3)
    svg.circle(206, 56, 4, "#cfe6fb")
    return svg.text()


def main(argv):
    parser = argparse.ArgumentParser(description="Draw the game's icon.")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)
    path = os.path.join(ICONS, "bloom.svg")
    text = icon()
    if args.check:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                print(f"{path} is out of date: run tools/make_icon.py", file=sys.stderr)
                return 1
        return 0
    os.makedirs(ICONS, exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if not shutil.which("rsvg-convert"):
        print("make_icon: rsvg-convert (librsvg2-bin) is needed for the PNG sizes", file=sys.stderr)
        return 1
    for size in SIZES:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                        os.path.join(ICONS, f"bloom-{size}.png"), path], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
