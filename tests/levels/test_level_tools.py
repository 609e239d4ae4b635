"""Tests of the level builder in tools/: what it refuses, and what it writes."""

import json
import math
import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folders free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

import build_levels  # noqa: E402
import sweep  # noqa: E402
from level_source import SourceError, parse  # noqa: E402
from svgkit import CHAPTER_PALETTES, PALETTE  # noqa: E402

# A small valid level; each bad case below changes one line of it.
GOOD = """\
ground rect -4.6 -1 4.6 6
ground poly -4.6,-8 4.6,-8 4.6,-5 -4.6,-5
cavity rect -1.5 3 1.5 5
rock rect -3 1 -2 2
soil 0 -4.7
tree 0 -4.5
hot 2 1 angle 30
loss -4.5 -7.9 -3 -7.5
water 40 in -1.4 3.1 1.4 4.9
"""


def with_line(old, new):
    assert old in GOOD
    return GOOD.replace(old, new)


class SourceErrorsTest(unittest.TestCase):
    def test_bad_lines_are_refused_naming_the_line(self):
        cases = [
            ("soil 0 -4.7", "sod 0 -4.7", "unknown object"),
            ("soil 0 -4.7", "soil 0 x", "numbers"),
            ("soil 0 -4.7", "soil 0 -4.7 width -1", "width"),
            ("tree 0 -4.5", "tree 0 -4.5 size 2", "unknown option"),
            ("rock rect -3 1 -2 2", "rock rect -3 1 -3 2", "empty rectangle"),
            ("rock rect -3 1 -2 2", "rock poly -3,1 -2,2", "at least 3 points"),
            ("loss -4.5 -7.9 -3 -7.5", "loss -3 -7.9 -4.5 -7.5", "X0 < X1"),
            ("water 40 in -1.4 3.1 1.4 4.9", "water 40 -1.4 3.1 1.4 4.9", "water N in"),
            ("water 40 in -1.4 3.1 1.4 4.9", "water 40 in -1.4 3.1 1.4 4.9 spacing 0.1", "spacing"),
            ("soil 0 -4.7", "intent shortest 2", "intent shortest L random R"),
            ("soil 0 -4.7", "intent shortest 2 random 1.5", "R from 0 to 1"),
            ("water 40 in -1.4 3.1 1.4 4.9", "waterkind sand\nwater 40 in -1.4 3.1 1.4 4.9", "waterkind"),
            ("soil 0 -4.7", "palette neon", "palette meadow|dusk"),
            ("soil 0 -4.7", "freezer on", "freezer takes nothing"),
            ("soil 0 -4.7", "route 0,3", "at least 2 points"),
            ("soil 0 -4.7", "route 0,3 1;2", "route point is X,Y"),
            ("soil 0 -4.7", "route 0,3 5,2", "outside the view"),
        ]
        for old, new, message in cases:
            with self.subTest(new=new):
                line = GOOD.splitlines().index(old) + 1
                with self.assertRaises(SourceError) as caught:
                    parse(with_line(old, new), 7, "level7.txt")
                self.assertIn(f"level7.txt:{line}", str(caught.exception))
                self.assertIn(message, str(caught.exception))

    def test_a_level_needs_ground_a_tree_a_soil_and_water(self):
        for missing in ["ground", "tree", "soil", "water"]:
            text = "\n".join(l for l in GOOD.splitlines() if not l.startswith(missing))
            with self.subTest(missing=missing):
                with self.assertRaises(SourceError):
                    parse(text, 1)

    def test_layout_mistakes_are_refused(self):
        cases = [
            ("water 40 in -1.4 3.1 1.4 4.9", "water 40 in -1.4 1.1 1.4 2.9", "inside the ground"),
            ("water 40 in -1.4 3.1 1.4 4.9", "water 400 in -1.4 3.1 1.4 4.9", "do not fit"),
            ("cavity rect -1.5 3 1.5 5", "cavity rect -1.5 3 1.5 7", "crosses"),
            ("rock rect -3 1 -2 2", "rock poly -3,1 -2,1 -2.5,1.3 -2,2 -3,2", "convex"),
            ("tree 0 -4.5", "tree 6 -4.5", "outside the camera's view"),
        ]
        for old, new, message in cases:
            with self.subTest(new=new):
                with self.assertRaises(SourceError) as caught:
                    build_levels.build(parse(with_line(old, new), 7, "level7.txt"))
                self.assertIn(message, str(caught.exception))


class BuildTest(unittest.TestCase):
    def setUp(self):
        self.files = build_levels.build(parse(GOOD, 7, "level7.txt"))
        self.shapes = json.loads(self.files["Levels/Level7.json"])["levelShapes"]

    def test_figures_come_first_then_every_particle_apart_and_in_its_rectangle(self):
        kinds = [s["prefabPath"] for s in self.shapes]
        first_water = kinds.index("Liquid/FluidWater")
        self.assertTrue(all(k == "Liquid/FluidWater" for k in kinds[first_water:]))
        self.assertEqual(len(kinds) - first_water, 40)
        self.assertEqual(kinds[:first_water], [
            "Levels/Level7/Ground", "Levels/Level7/Backdrop", "Levels/Level7/WallLeft", "Levels/Level7/WallRight",
            "Levels/Level7/Rock1", "Level/Soil", "Level/Tree",
            "Level/HotObject", "Level/LossZone", "Levels/LossZoneMark"])
        drops = [s["position"][:2] for s in self.shapes[first_water:]]
        for x, y in drops:
            self.assertTrue(-1.4 + 0.1 <= x + 1e-9 and x <= 1.4 - 0.1 + 1e-9 and 3.1 + 0.1 <= y + 1e-9 <= 4.9)
        closest = min(math.dist(a, b) for i, a in enumerate(drops) for b in drops[i + 1:])
        self.assertGreaterEqual(closest, 0.2 - 1e-6)

    def test_a_level_may_keep_box2d_circle_water(self):
        files = build_levels.build(parse(GOOD + "waterkind circles\n", 7, "level7.txt"))
        kinds = [s["prefabPath"] for s in json.loads(files["Levels/Level7.json"])["levelShapes"]]
        self.assertEqual(kinds.count("Liquid/Water"), 40)
        self.assertNotIn("Liquid/FluidWater", kinds)

    def test_a_freezer_level_places_one_freezer_and_others_none(self):
        self.assertNotIn("Level/Freezer", [s["prefabPath"] for s in self.shapes])
        files = build_levels.build(parse(GOOD + "freezer\n", 7, "level7.txt"))
        kinds = [s["prefabPath"] for s in json.loads(files["Levels/Level7.json"])["levelShapes"]]
        self.assertEqual(kinds.count("Level/Freezer"), 1)
        self.assertLess(kinds.index("Level/Freezer"), kinds.index("Liquid/FluidWater"))
        template = build_levels.read_template("Level/Freezer")
        self.assertEqual(template["tag"], "LevelFigure")  # cleared with the level
        self.assertIn("Freezer", [c["type"] for c in template["components"]])

    def test_the_dusk_palette_paints_earth_rock_and_sky_in_its_own_colours(self):
        dusk = build_levels.build(parse("palette dusk\n" + GOOD, 7, "level7.txt"))
        for picture, key in [("ground", "ground"), ("wallLeft", "ground"), ("rock1", "rock"), ("backdrop", "sky_top")]:
            with self.subTest(picture=picture):
                path = f"Art/Levels/Level7/{picture}.svg"
                self.assertIn(CHAPTER_PALETTES["dusk"][key], dusk[path])
                self.assertNotIn(CHAPTER_PALETTES["dusk"][key], self.files[path])
                self.assertIn(PALETTE[key], self.files[path])
        self.assertEqual(dusk["Levels/Level7.json"], self.files["Levels/Level7.json"])

    def test_placement_of_rotated_and_scaled_objects(self):
        by_kind = {s["prefabPath"]: s for s in self.shapes}
        x, y, z, w = by_kind["Level/HotObject"]["rotation"]
        self.assertAlmostEqual(2 * math.degrees(math.atan2(z, w)), 30, places=2)
        self.assertAlmostEqual(x * x + y * y + z * z + w * w, 1, places=3)
        zone = by_kind["Level/LossZone"]
        self.assertEqual(zone["position"][:2], [-3.75, -7.7])
        self.assertEqual(zone["scale"][:2], [0.25, 0.4])  # 1.5 by 0.4 over the 6 by 1 box

    def test_ground_template_keeps_the_base_template_and_shows_the_level_picture(self):
        base = build_levels.read_template("Level/Ground")
        ground = json.loads(self.files["Prefabs/Levels/Level7/Ground.json"])
        self.assertEqual(ground["tag"], "LevelFigure")
        self.assertEqual([c["type"] for c in ground["components"]], [c["type"] for c in base["components"]])
        sprite = next(c for c in ground["components"] if c["type"] == "SpriteRenderer")["sprite"]
        self.assertEqual(sprite, "Art/Levels/Level7/ground")
        description = json.loads(self.files["Art/Levels/Level7/ground.sprite.json"])
        self.assertIn(f'width="{description["width"]}" height="{description["height"]}"',
                      self.files["Art/Levels/Level7/ground.svg"])

    def test_the_same_source_builds_the_same_files(self):
        again = build_levels.build(parse(GOOD, 7, "level7.txt"))
        self.assertEqual(again, self.files)
        reseeded = build_levels.build(parse("seed 99\n" + GOOD, 7, "level7.txt"))
        self.assertNotEqual(reseeded["Art/Levels/Level7/ground.svg"], self.files["Art/Levels/Level7/ground.svg"])


class CurvedAndMeshGroundTest(unittest.TestCase):
    # A bowl of curved ground over a drawn valley floor.
    CURVED = """\
shape -4.6,-1* 4.6,-1* 4.6,6* 0,2.5 -4.6,6*
ground poly -4.6,-8 4.6,-8 4.6,-5 -4.6,-5
soil 0 -4.7
tree 0 -4.5
water 10 in -0.8 3.6 0.8 4.6
"""

    def test_a_shape_line_builds_a_spline_shape_template_centred_on_its_points(self):
        files = build_levels.build(parse(self.CURVED, 7, "level7.txt"))
        template = json.loads(files["Prefabs/Levels/Level7/Shape1.json"])
        kinds = [c["type"] for c in template["components"]]
        self.assertEqual(kinds, ["SplineShapeController", "SplineShapeRenderer", "PolygonCollider2D",
                                 "Destruction2D"])
        points = template["components"][0]["points"]
        self.assertEqual(points[0], {"position": [-4.6, -3.5], "corner": True})
        self.assertEqual(points[3], {"position": [0.0, 0.0]})  # smooth: no corner mark
        self.assertEqual(template["components"][3]["textureType"], 2)
        placed = [s for s in json.loads(files["Levels/Level7.json"])["levelShapes"]
                  if s["prefabPath"] == "Levels/Level7/Shape1"]
        self.assertEqual(placed[0]["position"][:2], [0.0, 2.5])

    def test_curved_ground_takes_the_textures_of_the_level_palette(self):
        for palette, suffix in [("meadow", ""), ("dusk", "_dusk")]:
            files = build_levels.build(parse(f"palette {palette}\n" + self.CURVED, 7, "level7.txt"))
            renderer = json.loads(files["Prefabs/Levels/Level7/Shape1.json"])["components"][1]
            self.assertEqual(renderer["fillTexture"], "Art/Terrain/shape_fill" + suffix)
            self.assertEqual(renderer["edgeTexture"], "Art/Terrain/shape_edge" + suffix)
            self.assertTrue(os.path.exists(os.path.join(build_levels.CONTENT, renderer["fillTexture"] + ".svg")))

    def test_bad_shape_lines_are_refused_naming_the_line(self):
        for line in ["shape 0,0 1,0", "shape 0,0 1,0 1,x", "shape 0,0 1,0 1,1**", "mesh yes"]:
            with self.assertRaises(SourceError) as caught:
                parse(GOOD + line + "\n", 7, "level7.txt")
            self.assertIn("level7.txt:10", str(caught.exception), line)

    def test_the_mesh_flag_shows_the_drawn_ground_on_a_quad(self):
        files = build_levels.build(parse(GOOD + "mesh\n", 7, "level7.txt"))
        ground = json.loads(files["Prefabs/Levels/Level7/Ground.json"])
        d = next(c for c in ground["components"] if c["type"] == "Destruction2D")
        self.assertEqual(d["textureType"], 1)



class WallsTest(unittest.TestCase):
    def walls(self, kind):
        files = build_levels.build(parse(GOOD + (f"walls {kind}\n" if kind else ""), 7, "level7.txt"))
        return {path: json.loads(text) for path, text in files.items()
                if path.startswith("Prefabs/Levels/Level7/Wall")}

    def test_side_walls_are_solid_unless_the_source_says_otherwise(self):
        for kind, destructible in ((None, False), ("solid", False), ("cut", True), ("none", None)):
            with self.subTest(walls=kind):
                walls = self.walls(kind)
                if destructible is None:
                    self.assertEqual(walls, {})
                    continue
                self.assertEqual(sorted(walls), ["Prefabs/Levels/Level7/WallLeft.json",
                                                 "Prefabs/Levels/Level7/WallRight.json"])
                for wall in walls.values():
                    types = [c["type"] for c in wall["components"]]
                    self.assertIn("PolygonCollider2D", types)
                    self.assertEqual("Destruction2D" in types, destructible)

    def test_objects_in_a_wall_are_refused_and_allowed_without_walls(self):
        source = with_line("soil 0 -4.7", "soil 4.35 -4.7 width 0.2")
        with self.assertRaises(SourceError) as caught:
            build_levels.build(parse(source, 7, "level7.txt"))
        self.assertIn("side wall", str(caught.exception))
        build_levels.build(parse(source + "walls none\n", 7, "level7.txt"))
        with self.assertRaises(SourceError):
            parse(GOOD + "walls high\n", 7)


class LevelReportTest(unittest.TestCase):
    def test_tree_thresholds_follow_the_games_shares(self):
        # 40 drops, one tree of 3 flowers: 20 open the leaves, 2 are spare, 18 go to the flowers.
        level = parse(GOOD, 7)
        self.assertEqual(build_levels.tree_thresholds(level), [(21, [26, 32, 38])])
        two = parse(GOOD + "tree 1 -4.5\n", 7)
        self.assertEqual(build_levels.tree_thresholds(two), [(11, [13, 16, 19])] * 2)

    def test_soils_out_of_reach_or_beside_their_basin_are_warned_about(self):
        self.assertEqual(build_levels.soil_warnings(parse(GOOD, 7)), [])
        # The basin made of curved ground: its slopes lead the water to the soil.
        curved = with_line("ground poly -4.6,-8 4.6,-8 4.6,-5 -4.6,-5", "shape -4.6,-8* 4.6,-8* 4.6,-3* 0,-5 -4.6,-3*")
        self.assertEqual(build_levels.soil_warnings(parse(curved, 7)), [])
        cases = [
            # A rock slab over the whole width between the water and the soil.
            (GOOD + "rock rect -4.5 -0.5 4.5 0.2\n", "out of the water's reach"),
            # A soil on a slope: water landing beside it runs down past it.
            (with_line("ground poly -4.6,-8 4.6,-8 4.6,-5 -4.6,-5", "ground poly -4.6,-8 4.6,-8 4.6,-7 -4.6,-3")
             .replace("soil 0 -4.7", "soil 0 -4.7 width 1"), "not at the bottom of its basin"),
        ]
        for source, message in cases:
            with self.subTest(message=message):
                warnings = build_levels.soil_warnings(parse(source, 7))
                self.assertTrue(any(message in w for w in warnings), warnings)


class SweepTest(unittest.TestCase):
    def test_the_intent_line_is_read(self):
        level = parse(GOOD + "idea a first dig\nintent shortest 2.5 random 0.2\n", 7)
        self.assertEqual(level.idea, "a first dig")
        self.assertEqual(level.intent, {"shortest": 2.5, "random": 0.2})

    def test_a_level_breaks_its_intent_when_too_short_or_too_forgiving(self):
        intent = {"shortest": 3.0, "random": 0.2}
        cases = [
            (4.0, 0.1, []),
            (None, 0.0, []),
            (3.0, 0.2, []),
            (2.0, 0.1, ["shorter"]),
            (4.0, 0.5, ["random strokes win"]),
            (1.0, 0.9, ["shorter", "random strokes win"]),
        ]
        for shortest, share, expected in cases:
            with self.subTest(shortest=shortest, share=share):
                problems = sweep.intent_problems({"shortestThreeStar": shortest, "randomWinShare": share}, intent)
                self.assertEqual(len(problems), len(expected))
                for problem, fragment in zip(problems, expected):
                    self.assertIn(fragment, problem)
        self.assertIn("no intent", sweep.intent_problems({"shortestThreeStar": 1, "randomWinShare": 0}, None)[0])
        uncut = {"shortestThreeStar": 4.0, "randomWinShare": 0.0, "wonWithoutCut": True}
        self.assertEqual(sweep.intent_problems(uncut, intent), ["the level is won without a cut"])
        self.assertEqual(sweep.trivial_win_problems(uncut, intent), [])

    def test_authored_routes_are_read_and_must_win_three_stars(self):
        level = parse(GOOD + "route 0,3.2 -2,1 -2,-4\nroute 1,3 1,-4\n", 7)
        self.assertEqual(level.routes, [[(0, 3.2), (-2, 1), (-2, -4)], [(1, 3), (1, -4)]])
        families = sweep.route_variants(level.routes, 5, seed=1)
        self.assertEqual([len(f) for f in families], [6, 6])
        for route, family in zip(level.routes, families):
            self.assertEqual(family[0], route)
            for variant in family[1:]:
                self.assertNotEqual(variant, route)
                for (x, y), (vx, vy) in zip(route, variant):
                    self.assertLessEqual(max(abs(vx - x), abs(vy - y)), sweep.ROUTE_JITTER)
        intent = {"shortest": 3.0, "random": 0.2}
        for won, stars, fails in [(True, 3, False), (True, 2, True), (False, 0, True)]:
            with self.subTest(won=won, stars=stars):
                report = {"shortestThreeStar": 5.0, "randomWinShare": 0.0,
                          "authoredRoutes": [{"won": won, "stars": stars}]}
                problems = sweep.intent_problems(report, intent)
                self.assertEqual(bool(problems), fails)
                if fails:
                    self.assertIn("route 1 of the source", problems[0])

    def test_the_curve_and_table_show_every_reported_level(self):
        import sweep_curve
        reports = {n: {"randomWinShare": share, "shortestThreeStar": shortest, "threeStarRoutes": [{}] * n,
                       "authoredRoutes": [{"won": True, "stars": 3, "variantsThreeStar": 0.5}]}
                   for n, share, shortest in [(1, 0.25, 2.5), (2, 0.05, None), (3, 0.0, 9.0)]}
        svg = sweep_curve.curve_svg(reports)
        self.assertTrue(svg.startswith("<svg") and svg.rstrip().endswith("</svg>"))
        self.assertEqual(svg.count("<circle"), 2)  # level 2 found no 3-star stroke: an x, no point
        self.assertEqual(svg.count('fill="#8fb8e3"'), 3)
        sources = {n: parse(GOOD + f"idea idea {n}\n" + ("intent shortest 8 random 0.03\n" if n == 3 else ""), n)
                   for n in reports}
        rows = sweep_curve.table_markdown(reports, sources).splitlines()
        self.assertEqual(len(rows), 5)
        self.assertEqual(rows[3], "| 2 | idea 2 | 40 | - | 2, 1 of 1 (50%) | - | 5% |")
        self.assertEqual(rows[4], "| 3 | idea 3 | 40 | ≥ 8, ≤ 3% | 3, 1 of 1 (50%) | 9.0 | 0% |")

    def test_every_candidate_stroke_stays_inside_the_view(self):
        for grid in sweep.GRIDS:
            strokes = sweep.grid_strokes(grid) + sweep.random_strokes(50, seed=3)
            self.assertGreater(len(strokes), 50)
            for stroke in strokes:
                self.assertTrue(all(sweep.inside_view(x, y) for x, y in stroke), stroke)
        self.assertEqual(sweep.random_strokes(20, seed=4), sweep.random_strokes(20, seed=4))


if __name__ == "__main__":
    unittest.main()
