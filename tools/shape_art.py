#!/usr/bin/env python3
"""Textures of curved (spline-shape) ground, in the ground pictures' style:

  content/Art/Terrain/shape_fill.svg   256 x 256 earth that tiles seamlessly:
                                       the ground colour, strata streaks and
                                       flecks (each drawn again across the
                                       borders it crosses)
  content/Art/Terrain/shape_edge.svg   256 x 64 strip laid along the upward
                                       sides: a dark rim, a grass band and
                                       blades above it (transparent sky over
                                       them); tiles along its width
  content/Art/Terrain/shape_*_dusk.svg the same in the second chapter's palette

    tools/shape_art.py           write both
    tools/shape_art.py --check   exit 1 if a file differs from what it makes

The output depends only on the fixed seed, so a rebuild changes nothing.
"""

import argparse
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import generated_files  # noqa: E402
from svgkit import CHAPTER_PALETTES, Svg, chapter_palette, fmt  # noqa: E402
from spline_ground import texture_names  # noqa: E402

CONTENT = os.path.join(os.path.dirname(HERE), "content")
FILL_SIDE = 256
EDGE_SIZE = (256, 64)
SEED = 1818


def _wrapped(draw, x, y, reach, width, height):
    """Draws at (x, y) and again one period away wherever the mark crosses a border."""
    for dx in (-width, 0, width):
        for dy in (-height, 0, height) if height else (0,):
            if -reach <= x + dx <= width + reach and -reach <= y + dy <= height + reach:
                draw(x + dx, y + dy)


def fill_svg(palette):
    rng = random.Random(SEED)
    side = FILL_SIDE
    svg = Svg(side, side)
    svg.path(f"M0 0 H{side} V{side} H0 Z", fill=palette["ground"])
    strata = [svg.batch(palette["ground_dark"]), svg.batch(palette["ground_light"])]
    for band in range(6):
        y = (band + 0.5) * side / 6
        for _ in range(5):
            x = rng.uniform(0, side)
            rx, ry = rng.uniform(12, 30), rng.uniform(1.8, 3.2)
            cy = y + rng.uniform(-6, 6)
            layer = strata[band % 2]
            _wrapped(lambda px, py: layer.ellipse(px, py, rx, ry), x, cy, rx, side, side)
    flecks = svg.batch(palette["ground_fleck"])
    for _ in range(60):
        x, y, r = rng.uniform(0, side), rng.uniform(0, side), rng.uniform(1.2, 2.6)
        _wrapped(lambda px, py: flecks.circle(px, py, r), x, y, r, side, side)
    pebbles = svg.batch(palette["pebble_light"])
    for _ in range(6):
        x, y, r = rng.uniform(0, side), rng.uniform(0, side), rng.uniform(3, 5)
        _wrapped(lambda px, py: pebbles.ellipse(px, py, r, r * 0.7), x, y, r, side, side)
    return svg.text()


def edge_svg(palette):
    rng = random.Random(SEED + 1)
    width, height = EDGE_SIZE
    svg = Svg(width, height)
    # Rows from the top: blades (0..28), grass band (28..44), rim (44..52), earth below.
    svg.path(f"M0 44 H{width} V{height} H0 Z", fill=palette["ground"])
    svg.path(f"M0 40 H{width} V52 H0 Z", fill=palette["ground_rim"])
    svg.path(f"M0 26 H{width} V44 H0 Z", fill=palette["grass_dark"])
    svg.path(f"M0 24 H{width} V38 H0 Z", fill=palette["grass"])
    blades = svg.batch(palette["grass"])
    dark = svg.batch(palette["grass_dark"])
    x = 0.0
    while x < width:
        tall = rng.uniform(8, 20)
        lean = rng.uniform(-4, 4)
        w = rng.uniform(3, 6)
        layer = dark if rng.random() < 0.35 else blades

        def blade(px, _py, w=w, tall=tall, lean=lean, layer=layer):
            layer.polygon([(px - w / 2, 28), (px + lean, 28 - tall), (px + w / 2, 28)])

        _wrapped(blade, x, 0, w + abs(lean), width, 0)
        x += rng.uniform(4, 9)
    return svg.text()


def files():
    """Both textures in every chapter's palette."""
    out = {}
    for name in CHAPTER_PALETTES:
        fill, edge = texture_names(name)
        palette = chapter_palette(name)
        out[fill + ".svg"] = fill_svg(palette)
        out[edge + ".svg"] = edge_svg(palette)
    return out


def main(argv):
    parser = argparse.ArgumentParser(description="Make the fill and edge textures of curved ground.")
    parser.add_argument("--check", action="store_true", help="only compare; exit 1 when a file is out of date")
    args = parser.parse_args(argv)
    outdated = generated_files.update(CONTENT, files(), args.check, shown="content/")
    return generated_files.check_result("shape_art", outdated, args.check)

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
