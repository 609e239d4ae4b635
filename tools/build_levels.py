#!/usr/bin/env python3
"""Builds the game's levels from their sources in tools/levels/levelN.txt.

For level N it writes, under content/:
  Levels/LevelN.json                      the level description
  Art/Levels/LevelN/ground.svg            the level's own ground picture
  Art/Levels/LevelN/ground.sprite.json
  Art/Levels/LevelN/rockK.svg (+ .sprite.json)
  Prefabs/Levels/LevelN/Ground.json       the ground template (Prefabs/Level/Ground.json with this picture)
  Prefabs/Levels/LevelN/RockK.json        rock templates (Prefabs/Level/Rock.json with their pictures)
  Prefabs/Levels/LevelN/ShapeK.json       curved grounds (spline shapes with the shared fill and edge
                                          textures of tools/shape_art.py)

    tools/build_levels.py            build every level
    tools/build_levels.py 1 3        build levels 1 and 3
    tools/build_levels.py --check    exit 1 if any built file differs from its source

The output depends only on the sources, the two base templates and the
seeds, so a rebuild of unchanged sources leaves every file as it was.
"""

import argparse
import copy
import json
import math
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source folders free of caches
sys.path.insert(0, HERE)

import generated_files  # noqa: E402
import spline_ground  # noqa: E402
from level_source import SourceError, parse  # noqa: E402
from svgkit import chapter_palette, point_in_ring, rect_ring, rings_cross  # noqa: E402
from terrain_art import RIM, VIEW, VIEW_PPU, Region, backdrop_svg, ground_svg, rock_svg  # noqa: E402

CONTENT = os.path.join(os.path.dirname(HERE), "content")
SOURCES = os.path.join(HERE, "levels")
PARTICLE_RADIUS = 0.1
SOIL_WIDTH = 3.0  # the soil picture's width at scale 1
LOSS_SIZE = (6.0, 1.0)  # the loss zone's box at scale 1
SOIL_HALF_HEIGHT = 0.3  # the soil picture's half height
# The side walls: how far they reach into the view, and where they end
# outside it (thick enough that no drop passes through between two steps).
WALL_INSIDE, WALL_OUTER, WALL_HALF_HEIGHT = 0.25, 5.2, 9.0
# The play scene's shares of the water (GameController): leaves, spare.
LEAF_SHARE, SPARE_SHARE = 50.0, 5.0
GRID = 0.1  # cell size of the water-reach check, world units
# A drop of each kind of water: moved by the particle fluid, or a Box2D circle.
WATER_PREFABS = {"fluid": "Liquid/FluidWater", "circles": "Liquid/Water"}


def r4(v):
    v = round(v, 4)
    return 0.0 if v == 0 else v


def quaternion_z(degrees):
    half = math.radians(degrees) / 2
    return [0, 0, r4(math.sin(half)), r4(math.cos(half))]


def shape(prefab, x, y, scale=(1, 1), angle=0.0):
    return {
        "prefabPath": prefab,
        "position": [r4(x), r4(y), 0],
        "rotation": quaternion_z(angle),
        "scale": [r4(scale[0]), r4(scale[1]), 1],
    }


def water_positions(block, where):
    x0, y0, x1, y1 = block.rect
    x0, x1 = min(x0, x1), max(x0, x1)
    y0, y1 = min(y0, y1), max(y0, y1)
    row_step = block.spacing * math.sqrt(3) / 2
    points = []
    row = 0
    while len(points) < block.count:
        y = y0 + PARTICLE_RADIUS + row * row_step
        if y > y1 - PARTICLE_RADIUS + 1e-9:
            raise SourceError(f"{where}: {block.count} particles do not fit in the water rectangle "
                              f"({len(points)} do)")
        x = x0 + PARTICLE_RADIUS + (block.spacing / 2 if row % 2 else 0)
        while x <= x1 - PARTICLE_RADIUS + 1e-9 and len(points) < block.count:
            points.append((x, y))
            x += block.spacing
        row += 1
    return points


def wall_rings(level):
    """The left and right wall of the level's view, or none."""
    if level.walls == "none":
        return []
    inner = VIEW[2] - WALL_INSIDE
    return [rect_ring(-WALL_OUTER, -WALL_HALF_HEIGHT, -inner, WALL_HALF_HEIGHT),
            rect_ring(inner, -WALL_HALF_HEIGHT, WALL_OUTER, WALL_HALF_HEIGHT)]


def check_layout(level, region, water):
    where = level.path
    for i, cavity in enumerate(level.cavities, 1):
        if not any(point_in_ring(cavity[0], o) for o in level.outlines):
            raise SourceError(f"{where}: cavity {i} lies outside the ground")
        for ring in level.outlines + level.cavities:
            if ring is not cavity and rings_cross(cavity, ring):
                raise SourceError(f"{where}: cavity {i} crosses another outline or cavity")
    for x, y in water:
        p = (x, y)
        if region.inside(p) or region.clearance(p) < PARTICLE_RADIUS + RIM:
            raise SourceError(f"{where}: a water particle at ({x:.2f}, {y:.2f}) is inside the ground")
    for kind, items in (("soil", level.soils), ("tree", level.trees), ("hot object", level.hots)):
        for item in items:
            if not (VIEW[0] <= item.x <= VIEW[2] and VIEW[1] <= item.y <= VIEW[3]):
                raise SourceError(f"{where}: a {kind} at ({item.x}, {item.y}) is outside the camera's view")
    inner = VIEW[2] - (WALL_INSIDE if level.walls != "none" else 0)
    for x, y in water:
        if abs(x) + PARTICLE_RADIUS > inner:
            raise SourceError(f"{where}: a water particle at ({x:.2f}, {y:.2f}) is inside a side wall")
    # An end of a soil may tuck under a wall; nothing may stand in one.
    for kind, items in (("soil", level.soils), ("tree", level.trees), ("hot object", level.hots)):
        for item in items:
            if abs(item.x) > inner:
                raise SourceError(f"{where}: a {kind} at ({item.x}, {item.y}) stands in a side wall")


def read_template(path):
    with open(os.path.join(CONTENT, "Prefabs", path + ".json"), encoding="utf-8") as f:
        return json.load(f)


def with_sprite(template, sprite, name):
    """A copy of template showing sprite; every other setting is kept."""
    out = copy.deepcopy(template)
    out["name"] = name
    out["tag"] = "LevelFigure"
    renderers = [c for c in out.get("components", []) if c.get("type") == "SpriteRenderer"]
    if not renderers:
        raise SourceError(f"template {template.get('name')} has no SpriteRenderer to show the picture")
    renderers[0]["sprite"] = sprite
    return out


def backdrop_template(sprite):
    # Only a picture, behind everything: no collider, so water passes it by, and no
    # Destruction2D, so the cutter leaves it whole.
    return {"name": "Backdrop", "tag": "LevelFigure",
            "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": -50}]}


def sprite_description(image, size, ppu):
    return {"image": image, "width": size[0], "height": size[1], "pixelsPerUnit": ppu, "pivot": [0.5, 0.5],
            "filter": "bilinear"}


def dump(obj):
    return json.dumps(obj, indent=2) + "\n"


def level_json(shapes):
    lines = ",\n".join("    " + json.dumps(s, separators=(", ", ": ")) for s in shapes)
    return '{\n  "levelShapes": [\n' + lines + "\n  ]\n}\n"


def build(level):
    """Every file of one level: {path under content/: text}."""
    n = level.number
    art = f"Art/Levels/Level{n}"
    prefabs = f"Prefabs/Levels/Level{n}"
    files = {}
    region = Region(ground_rings(level), level.cavities)
    water = [p for i, block in enumerate(level.water) for p in water_positions(block, f"{level.path}: water {i + 1}")]
    check_layout(level, region, water)

    palette = chapter_palette(level.palette)
    shapes = []
    if level.outlines:
        ground_files(level, files, shapes, palette)
    curved_ground_files(level, files, shapes)

    svg, centre, size = backdrop_svg(ground_rings(level), level.seed + 1000, palette)
    files[f"{art}/backdrop.svg"] = svg
    files[f"{art}/backdrop.sprite.json"] = dump(sprite_description(f"{art}/backdrop.svg", size, VIEW_PPU))
    files[f"{prefabs}/Backdrop.json"] = dump(backdrop_template(f"{art}/backdrop"))
    shapes.append(shape(f"Levels/Level{n}/Backdrop", *centre))

    rock_template = read_template("Level/Rock")
    # The walls look like the ground; solid ones are shown like rocks (static,
    # drawn over the ground), cuttable ones are ground of their own.
    wall_template = read_template("Level/Ground" if level.walls == "cut" else "Level/Rock")
    for side, ring in zip(("Left", "Right"), wall_rings(level)):
        svg, centre, size = ground_svg([ring], [], level.ppu, level.seed * 10 + len(side), palette)
        files[f"{art}/wall{side}.svg"] = svg
        files[f"{art}/wall{side}.sprite.json"] = dump(sprite_description(f"{art}/wall{side}.svg", size, level.ppu))
        files[f"{prefabs}/Wall{side}.json"] = dump(with_sprite(wall_template, f"{art}/wall{side}", f"Wall{side}"))
        shapes.append(shape(f"Levels/Level{n}/Wall{side}", *centre))

    for k, ring in enumerate(level.rocks, 1):
        try:
            svg, centre, size = rock_svg(ring, level.ppu, level.seed * 100 + k, palette)
        except ValueError as e:
            raise SourceError(f"{level.path}: rock {k}: {e}") from None
        files[f"{art}/rock{k}.svg"] = svg
        files[f"{art}/rock{k}.sprite.json"] = dump(sprite_description(f"{art}/rock{k}.svg", size, level.ppu))
        files[f"{prefabs}/Rock{k}.json"] = dump(with_sprite(rock_template, f"{art}/rock{k}", f"Rock{k}"))
        shapes.append(shape(f"Levels/Level{n}/Rock{k}", *centre))

    for soil in level.soils:
        shapes.append(shape("Level/Soil", soil.x, soil.y, (soil.width / SOIL_WIDTH, 1)))
    for tree in level.trees:
        shapes.append(shape("Level/Tree", tree.x, tree.y, (tree.scale, tree.scale)))
    for hot in level.hots:
        shapes.append(shape("Level/HotObject", hot.x, hot.y, (hot.scale, hot.scale), hot.angle))
    for x0, y0, x1, y1 in level.losses:
        scale = ((x1 - x0) / LOSS_SIZE[0], (y1 - y0) / LOSS_SIZE[1])
        shapes.append(shape("Level/LossZone", (x0 + x1) / 2, (y0 + y1) / 2, scale))
        shapes.append(shape("Levels/LossZoneMark", (x0 + x1) / 2, (y0 + y1) / 2, scale))
    if level.freezer:
        shapes.append(shape("Level/Freezer", 0, 0))
    drop = WATER_PREFABS[level.water_kind]
    shapes += [{"prefabPath": drop, "position": [r4(x), r4(y), 0]} for x, y in water]
    files[f"Levels/Level{n}.json"] = level_json(shapes)
    return files


def ground_rings(level):
    """Every solid outline of the level: drawn ground and curved ground."""
    return level.outlines + [spline_ground.outline(points) for points in level.shapes]


def ground_files(level, files, shapes, palette):
    """The drawn ground's picture and template (shown on a mesh when the source says so)."""
    n = level.number
    art = f"Art/Levels/Level{n}"
    svg, centre, size = ground_svg(level.outlines, level.cavities, level.ppu, level.seed, palette)
    files[f"{art}/ground.svg"] = svg
    files[f"{art}/ground.sprite.json"] = dump(sprite_description(f"{art}/ground.svg", size, level.ppu))
    template = with_sprite(read_template("Level/Ground"), f"{art}/ground", "Ground")
    if level.on_mesh:
        template = spline_ground.on_mesh(template)
    files[f"Prefabs/Levels/Level{n}/Ground.json"] = dump(template)
    shapes.append(shape(f"Levels/Level{n}/Ground", *centre))


def curved_ground_files(level, files, shapes):
    """One template per `shape` line, placed at the centre of its points."""
    n = level.number
    ground = read_template("Level/Ground")
    for k, points in enumerate(level.shapes, 1):
        name = f"Shape{k}"
        template = spline_ground.shape_template(name, points, level.ppu, ground, r4, level.palette)
        files[f"Prefabs/Levels/Level{n}/{name}.json"] = dump(template)
        shapes.append(shape(f"Levels/Level{n}/{name}", *spline_ground.centre(points)))


def f32(v):
    """v rounded to a 32-bit float, as the game computes its shares."""
    return struct.unpack("f", struct.pack("f", v))[0]


def tree_thresholds(level):
    """Per tree: (drops that open its leaves, [drops at which each flower opens]).

    As the game shares the water: every drop feeds every tree; half the water
    (the play scene's share) opens the leaves, 5 % is spare, the rest is split
    evenly between the trees and then between each tree's flowers."""
    particles = sum(block.count for block in level.water)
    trees = len(level.trees)
    leaf = int(f32(f32(LEAF_SHARE * particles) / 100))
    spare = int(f32(f32(SPARE_SHARE * particles) / 100))
    flower_water = particles - leaf - spare
    flowers = len(read_template("Level/Tree")["components"][0]["flowers"])
    leaf_bound, bound = leaf // trees, (flower_water // trees) // flowers
    # The drop after leaf_bound opens the leaves and counts for the first flower too.
    return [(leaf_bound + 1, [leaf_bound + k * max(bound, 1) for k in range(1, flowers + 1)])
            for _ in level.trees]


class Cells:
    """The level on a grid: what water can pass, before any cut."""

    def __init__(self, level):
        self.x0, self.y0 = VIEW[0], VIEW[1]
        self.w, self.h = int((VIEW[2] - VIEW[0]) / GRID), int((VIEW[3] - VIEW[1]) / GRID)
        region = Region(level.outlines, level.cavities)
        curved = [spline_ground.outline(points) for points in level.shapes]
        hard = level.rocks + (wall_rings(level) if level.walls == "solid" else [])
        self.ground, self.hard = set(), set()
        for i in range(self.w):
            for j in range(self.h):
                p = self.centre((i, j))
                if any(point_in_ring(p, r) for r in hard):
                    self.hard.add((i, j))
                elif region.inside(p) or any(point_in_ring(p, r) for r in curved + wall_rings(level)):
                    self.ground.add((i, j))

    def centre(self, cell):
        return (self.x0 + (cell[0] + 0.5) * GRID, self.y0 + (cell[1] + 0.5) * GRID)

    def cell(self, p):
        return (int((p[0] - self.x0) / GRID), int((p[1] - self.y0) / GRID))

    def inside(self, c):
        return 0 <= c[0] < self.w and 0 <= c[1] < self.h

    def reach(self, starts):
        """Cells water from `starts` can get to when the player digs any ground:
        down and sideways, never up, and never through rock or solid walls."""
        seen, todo = set(starts), list(starts)
        while todo:
            i, j = todo.pop()
            for c in ((i - 1, j), (i + 1, j), (i, j - 1)):
                if self.inside(c) and c not in self.hard and c not in seen:
                    seen.add(c)
                    todo.append(c)
        return seen

    def roll(self, p):
        """Where a drop let go at p comes to rest on the uncut ground: straight
        down, else sideways along the floor to the nearest place it can fall
        from, else it stops (the bottom of a basin)."""
        i, j = self.cell(p)

        def free(c):
            return self.inside(c) and c not in self.ground and c not in self.hard

        for _ in range(4 * (self.w + self.h)):
            if free((i, j - 1)):
                j -= 1
                continue
            drops = []
            for d in (-1, 1):
                for k in range(1, 31):
                    if not free((i + d * k, j)):
                        break
                    if free((i + d * k, j - 1)):
                        drops.append((k, d))
                        break
            if not drops:
                break
            k, d = min(drops)
            i, j = i + d * k, j - 1
        return self.centre((i, j))


def soil_warnings(level):
    """Soils that no water can reach, or that do not sit at the bottom of
    their basin (water landing beside them runs off elsewhere)."""
    cells = Cells(level)
    water = [cells.cell(p) for i, block in enumerate(level.water) for p in water_positions(block, "")]
    reached = cells.reach([c for c in water if cells.inside(c)])
    warnings = []
    for soil in level.soils:
        top = soil.y + SOIL_HALF_HEIGHT
        row = cells.cell((soil.x, top + GRID))[1]
        columns = range(cells.cell((soil.x - soil.width / 2, 0))[0], cells.cell((soil.x + soil.width / 2, 0))[0] + 1)
        if not any((i, row) in reached for i in columns):
            warnings.append(f"the soil at ({soil.x}, {soil.y}) is out of the water's reach (rock or walls in the way)")
            continue
        for side in (-1, 1):
            start = (soil.x + side * (soil.width / 2 + 0.4), top + 0.6)
            if not cells.inside(cells.cell(start)) or cells.cell(start) in cells.ground | cells.hard:
                continue
            x, y = cells.roll(start)
            # Lower than the soil's foot: it ran downhill away from it.
            if abs(x - soil.x) > soil.width / 2 + GRID and y < soil.y - SOIL_HALF_HEIGHT - GRID:
                warnings.append(f"the soil at ({soil.x}, {soil.y}) is not at the bottom of its basin: water "
                                f"beside it runs off to ({x:.1f}, {y:.1f})")
    return warnings


def report(level):
    """What the author should know of a built level: thresholds and warnings."""
    lines = []
    for k, (tree, (leaves, flowers)) in enumerate(zip(level.trees, tree_thresholds(level)), 1):
        lines.append(f"level {level.number}: tree {k} at ({tree.x}, {tree.y}): leaves at drop {leaves}, "
                     f"flowers at drops {', '.join(map(str, flowers))}")
    lines += [f"level {level.number}: warning: {w}" for w in soil_warnings(level)]
    return lines


def generated_folders(n):
    return [f"Art/Levels/Level{n}", f"Prefabs/Levels/Level{n}"]


def source_numbers():
    numbers = []
    for name in os.listdir(SOURCES):
        m = re.fullmatch(r"level(\d+)\.txt", name)
        if m:
            numbers.append(int(m.group(1)))
    return sorted(numbers)


def load(n):
    path = os.path.join(SOURCES, f"level{n}.txt")
    with open(path, encoding="utf-8") as f:
        return parse(f.read(), n, os.path.relpath(path, os.path.dirname(HERE)))


def stale_files(n, files):
    """Files in the level's generated folders that its source no longer makes."""
    out = []
    for folder in generated_folders(n):
        full = os.path.join(CONTENT, folder)
        if os.path.isdir(full):
            out += [f"{folder}/{name}" for name in sorted(os.listdir(full)) if f"{folder}/{name}" not in files]
    return out


def main(argv):
    parser = argparse.ArgumentParser(description="Build level descriptions and their art from tools/levels.")
    parser.add_argument("levels", nargs="*", type=int, help="level numbers (default: every source)")
    parser.add_argument("--check", action="store_true", help="only compare; exit 1 when a file is out of date")
    args = parser.parse_args(argv)
    numbers = args.levels or source_numbers()
    outdated = []
    for n in numbers:
        try:
            level = load(n)
            files = build(level)
            if not args.check:
                print("\n".join(report(level)))
        except (SourceError, OSError) as e:
            print(f"build_levels: {e}", file=sys.stderr)
            return 2
        outdated += generated_files.update(CONTENT, files, args.check, shown="content/")
        for path in stale_files(n, files):
            if args.check:
                outdated.append(path)
            else:
                os.remove(os.path.join(CONTENT, path))
                print(f"removed content/{path}")
    return generated_files.check_result("build_levels", outdated, args.check)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
