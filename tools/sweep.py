#!/usr/bin/env python3
"""Proves levels fair by playing a grid of candidate strokes through the game.

For each level it plays, headless and in parallel processes:
  - straight strokes from a grid of start points over the view, in several
    directions and lengths;
  - two-segment strokes (a straight stroke that turns once);
  - seeded random strokes, whose share of wins says how forgiving the level is.

and reports every 3-star route found, the shortest one, the share of random
strokes that win, how many runs lost water off the level's bounds
(offside), whether the level is won with no cut at all, and whether a
trivial cut wins with 3 stars: a 3-star stroke shorter than the level's
expected shortest one, or more random wins than the level allows. Both
limits are the `intent` line of the level's source (tools/levels/levelN.txt):

    intent shortest 2.5 random 0.3

It writes `levelN.sweep.json` and `levelN.sweep.png` (the level with the
winning strokes drawn on it, coloured by stars) into --out.

    tools/sweep.py 1                  # the full grid for level 1
    tools/sweep.py --reduced --check  # every level, the small grid CI runs; exit 1 if an intent breaks
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ProcessPoolExecutor

sys.dont_write_bytecode = True  # keep the tools folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import find_solution  # noqa: E402
import level_source  # noqa: E402
import pngkit  # noqa: E402
import sweep_curve  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(ROOT, "tools", "levels")

# The play camera's view in world units, and the screen's pixels per unit.
VIEW_X, VIEW_Y, SCREEN_PPU = 4.5, 8.0, 60

# (grid spacing, directions, lengths, two-segment starts spacing, random strokes,
#  variants of each authored route)
GRIDS = {
    "full": (1.0, 8, (2.0, 4.0, 7.0), 2.0, 200, 24),
    "reduced": (3.0, 4, (4.0,), 6.0, 30, 2),
}

# How far a variant of an authored route moves each waypoint: a hand's
# imprecision on a phone screen, about 12 pixels at the game's scale.
ROUTE_JITTER = 0.2

# Stroke colours by stars: 1, 2, 3 and more.
STAR_COLOURS = {1: (240, 200, 40), 2: (250, 130, 30), 3: (220, 40, 150)}


def inside_view(x, y, margin=0.2):
    return abs(x) <= VIEW_X - margin and abs(y) <= VIEW_Y - margin


def stroke_length(points):
    return sum(math.hypot(x1 - x0, y1 - y0) for (x0, y0), (x1, y1) in zip(points, points[1:]))


def grid_strokes(grid):
    spacing, directions, lengths, turn_spacing = GRIDS[grid][:4]
    strokes = []
    steps_x = int(2 * (VIEW_X - 0.5) / spacing) + 1
    steps_y = int(2 * (VIEW_Y - 0.5) / spacing) + 1
    for i in range(steps_x):
        for j in range(steps_y):
            x0 = -(VIEW_X - 0.5) + i * spacing
            y0 = -(VIEW_Y - 0.5) + j * spacing
            for d in range(directions):
                angle = 2 * math.pi * d / directions
                for length in lengths:
                    x1, y1 = x0 + length * math.cos(angle), y0 + length * math.sin(angle)
                    if inside_view(x1, y1):
                        strokes.append([(x0, y0), (x1, y1)])
    # Two-segment strokes: down and sideways from a coarser grid, turning a right angle.
    steps_x = int(2 * (VIEW_X - 0.5) / turn_spacing) + 1
    steps_y = int(2 * (VIEW_Y - 0.5) / turn_spacing) + 1
    for i in range(steps_x):
        for j in range(steps_y):
            x0 = -(VIEW_X - 0.5) + i * turn_spacing
            y0 = -(VIEW_Y - 0.5) + j * turn_spacing
            for first in (-math.pi / 2, 0.0, math.pi):
                for turn in (-math.pi / 2, math.pi / 2):
                    x1, y1 = x0 + 3 * math.cos(first), y0 + 3 * math.sin(first)
                    x2, y2 = x1 + 3 * math.cos(first + turn), y1 + 3 * math.sin(first + turn)
                    if inside_view(x1, y1) and inside_view(x2, y2):
                        strokes.append([(x0, y0), (x1, y1), (x2, y2)])
    return strokes


def random_strokes(count, seed):
    rng = random.Random(seed)
    strokes = []
    while len(strokes) < count:
        points = [(rng.uniform(-VIEW_X + 0.5, VIEW_X - 0.5), rng.uniform(-VIEW_Y + 0.5, VIEW_Y - 0.5))]
        for _ in range(rng.choice((1, 1, 2))):
            angle, length = rng.uniform(0, 2 * math.pi), rng.uniform(1.0, 7.0)
            x, y = points[-1]
            points.append((x + length * math.cos(angle), y + length * math.sin(angle)))
        if all(inside_view(x, y) for x, y in points):
            strokes.append(points)
    return strokes


class PlayArgs:
    """The replay and run settings find_solution.play() reads."""

    def __init__(self, bloom, frames, content):
        self.bloom, self.frames, self.content = bloom, frames, content
        self.frame, self.step, self.spacing, self.gap = 30, 2, 0.35, 20


def play_one(job):
    level, points, args = job
    strokes = [points] if points else []
    return find_solution.play(level, find_solution.replay(strokes, args), args)


def read_source(level):
    path = os.path.join(LEVELS, f"level{level}.txt")
    with open(path, encoding="utf-8") as f:
        return level_source.parse(f.read(), level, path)


def route_variants(routes, count, seed):
    """Each authored route, then `count` copies with every waypoint moved by up to ROUTE_JITTER."""
    rng = random.Random(seed)
    out = []
    for route in routes:
        out.append([route] + [[(x + rng.uniform(-ROUTE_JITTER, ROUTE_JITTER), y + rng.uniform(-ROUTE_JITTER, ROUTE_JITTER))
                               for x, y in route] for _ in range(count)])
    return out


# Frames into a level before its picture is taken: a level opens with a fade
# from dark that is over by then.
PICTURE_FRAME = 30


def level_picture(level, args):
    with tempfile.TemporaryDirectory(prefix="bloom-sweep-") as tmp:
        shot = os.path.join(tmp, "level.png")
        cmd = [args.bloom, "--headless", "--level", str(level), "--frames", str(PICTURE_FRAME), "--screenshot", shot,
               "--data-dir", os.path.join(tmp, "data")]
        if args.content:
            cmd += ["--content", args.content]
        subprocess.run(cmd, capture_output=True, check=False)
        if not os.path.exists(shot):
            return None
        return pngkit.read_png(shot)


def to_pixel(point, height):
    x, y = point
    return (x + VIEW_X) * SCREEN_PPU, height - (y + VIEW_Y) * SCREEN_PPU


def draw_report_picture(picture, wins, path):
    width, height, pixels = picture
    # Fewer stars first, so the best routes are drawn on top.
    for stroke, stars in sorted(wins, key=lambda w: w[1]):
        colour = STAR_COLOURS[min(stars, 3)]
        pts = [to_pixel(p, height) for p in stroke]
        for a, b in zip(pts, pts[1:]):
            pngkit.draw_line(pixels, width, height, a, b, colour, 3 if stars >= 3 else 2)
    pngkit.write_png(path, width, height, pixels)


def sweep_level(level, args, pool):
    source = read_source(level)
    intent = source.intent
    grid = grid_strokes(args.grid)
    rand = random_strokes(GRIDS[args.grid][4], seed=1000 + level)
    authored = route_variants(source.routes, GRIDS[args.grid][5], seed=2000 + level)
    authored_strokes = [s for family in authored for s in family]
    play_args = PlayArgs(args.bloom, args.frames, args.content)
    started = time.monotonic()
    # The first job plays no stroke at all: the level must not be won without a cut.
    jobs = [(level, None, play_args)] + [(level, s, play_args) for s in grid + rand + authored_strokes]
    results = list(pool.map(play_one, jobs, chunksize=4))
    untouched, results = results[0], results[1:]
    results, authored_results = results[:len(grid) + len(rand)], results[len(grid) + len(rand):]
    errors = [r for r in results + [untouched] if r["outcome"] == "error"]
    if errors:
        raise RuntimeError(f"level {level}: {len(errors)} runs failed, e.g. {errors[0].get('error', '')}")

    def route(points, result):
        return {"stroke": [[round(x, 2), round(y, 2)] for x, y in points], "length": round(stroke_length(points), 2),
                "stars": result["stars"], "lost": result["lost"], "offside": result.get("offside", 0)}

    grid_results = list(zip(grid, results[:len(grid)]))
    rand_results = list(zip(rand, results[len(grid):]))
    wins = [(p, r) for p, r in grid_results + rand_results if r["outcome"] == "won"]
    three = sorted((route(p, r) for p, r in wins if r["stars"] >= 3), key=lambda x: x["length"])
    routes = []
    for family in authored:
        played, authored_results = authored_results[:len(family)], authored_results[len(family):]
        entry = route(family[0], played[0])
        entry["won"] = played[0]["outcome"] == "won"
        variants = played[1:]
        entry["variants"] = len(variants)
        entry["variantsThreeStar"] = round(sum(1 for r in variants if r["outcome"] == "won" and r["stars"] >= 3)
                                           / len(variants), 3) if variants else None
        routes.append(entry)
    shortest = min([r["length"] for r in three] + [r["length"] for r in routes if r["won"] and r["stars"] >= 3],
                   default=None)
    random_wins = sum(1 for _, r in rand_results if r["outcome"] == "won")
    report = {
        "level": level,
        "grid": args.grid,
        "runs": len(results),
        "seconds": round(time.monotonic() - started, 1),
        "wins": len(wins),
        "threeStarRoutes": three,
        "authoredRoutes": routes,
        "shortestThreeStar": shortest,
        "randomWinShare": round(random_wins / len(rand), 3) if rand else 0.0,
        "offsideRuns": sum(1 for _, r in grid_results + rand_results if r.get("offside", 0) > 0),
        "offsideThreeStarRoutes": sum(1 for r in three if r["offside"] > 0),
        "wonWithoutCut": untouched["outcome"] == "won",
        "intent": intent,
    }
    report["trivialWin"] = bool(trivial_win_problems(report, intent))
    report["problems"] = intent_problems(report, intent)
    os.makedirs(args.out, exist_ok=True)
    base = os.path.join(args.out, f"level{level}.sweep")
    with open(base + ".json", "w", encoding="utf-8") as f:
        json.dump(report, f, indent=1)
    picture = level_picture(level, args)
    if picture:
        authored_wins = [(f[0], r["stars"]) for f, r in zip(authored, routes) if r["won"]]
        draw_report_picture(picture, [(p, r["stars"]) for p, r in wins] + authored_wins, base + ".png")
    return report


def trivial_win_problems(report, intent):
    """A trivial cut wins with 3 stars: one shorter than the intent's, or too many random ones win."""
    if intent is None:
        return []
    problems = []
    shortest = report["shortestThreeStar"]
    if shortest is not None and shortest < intent["shortest"]:
        problems.append(f"a 3-star stroke of length {shortest} is shorter than the expected {intent['shortest']}")
    if report["randomWinShare"] > intent["random"]:
        problems.append(f"{report['randomWinShare']:.0%} of random strokes win, more than the allowed "
                        f"{intent['random']:.0%}")
    return problems


def intent_problems(report, intent):
    """Why the level is not proved fair: no intent, a trivial 3-star win, or a win with no cut."""
    if intent is None:
        return ["the level's source has no intent line"]
    problems = trivial_win_problems(report, intent)
    if report.get("wonWithoutCut"):
        problems.append("the level is won without a cut")
    for number, route in enumerate(report.get("authoredRoutes", []), 1):
        if not route["won"] or route["stars"] < 3:
            problems.append(f"route {number} of the source wins {route['stars'] if route['won'] else 'no'} stars, not 3")
    return problems


def all_levels():
    found = []
    for name in os.listdir(LEVELS):
        if name.startswith("level") and name.endswith(".txt") and name[5:-4].isdigit():
            found.append(int(name[5:-4]))
    return sorted(found)


def main(argv):
    parser = argparse.ArgumentParser(description="Sweep levels with a grid of strokes and report their fairness.")
    parser.add_argument("levels", nargs="*", type=int, help="levels to sweep (default: every level source)")
    parser.add_argument("--reduced", action="store_const", const="reduced", dest="grid", default="full",
                        help="the small grid CI runs")
    parser.add_argument("--check", action="store_true", help="exit 1 when a level breaks its intent")
    parser.add_argument("--bloom", default=os.path.join(ROOT, "build", "app", "bloom"))
    parser.add_argument("--content", help="content folder the game reads (default: the game's own)")
    parser.add_argument("--frames", type=int, default=1500, help="frames before a run is given up")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "sweep"))
    parser.add_argument("--curve", metavar="SVG",
                        help="then plot the difficulty curve of every level with a report in --out")
    parser.add_argument("--table", action="store_true",
                        help="then print a table of every level with a report in --out (markdown)")
    parser.add_argument("--reports-only", action="store_true",
                        help="play nothing: only plot or tabulate the reports already in --out")
    args = parser.parse_args(argv)
    levels = args.levels or all_levels()
    if args.reports_only:
        return summarise(args)
    if not os.path.exists(args.bloom):
        parser.error(f"no game at {args.bloom}; build it first or pass --bloom")

    failed = False
    started = time.monotonic()
    with ProcessPoolExecutor(max_workers=args.jobs) as pool:
        for level in levels:
            try:
                report = sweep_level(level, args, pool)
            except (RuntimeError, level_source.SourceError, OSError) as e:
                print(f"level {level}: {e}", file=sys.stderr)
                failed = True
                continue
            shortest = report["shortestThreeStar"]
            print(f"level {level}: {report['runs']} runs in {report['seconds']} s, "
                  f"{len(report['threeStarRoutes'])} 3-star routes, shortest "
                  f"{shortest if shortest is not None else '-'}, random wins {report['randomWinShare']:.0%}, "
                  f"offside runs {report['offsideRuns']}"
                  + (", won without a cut" if report["wonWithoutCut"] else ""))
            for number, r in enumerate(report["authoredRoutes"], 1):
                share = r["variantsThreeStar"]
                print(f"level {level}: route {number} (length {r['length']}) "
                      f"{str(r['stars']) + ' stars' if r['won'] else 'does not win'}"
                      + (f", {share:.0%} of {r['variants']} variants win 3 stars" if share is not None else ""))
            for problem in report["problems"]:
                print(f"level {level}: {problem}", file=sys.stderr)
                failed = True
    print(f"sweep: {len(levels)} level(s) in {time.monotonic() - started:.0f} s; reports in {args.out}")
    if summarise(args):
        failed = True
    return 1 if failed and args.check else 0


def summarise(args):
    """Writes the curve and prints the table asked for, from every report in --out. 1 when none is there."""
    if not args.curve and not args.table:
        return 0
    reports, sources = {}, {}
    for level in all_levels():
        path = os.path.join(args.out, f"level{level}.sweep.json")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                reports[level] = json.load(f)
            sources[level] = read_source(level)
    if not reports:
        print(f"sweep: no reports in {args.out} to summarise", file=sys.stderr)
        return 1
    if args.curve:
        with open(args.curve, "w", encoding="utf-8") as f:
            f.write(sweep_curve.curve_svg(reports))
        print(f"sweep: the curve of {len(reports)} level(s) is in {args.curve}")
    if args.table:
        print(sweep_curve.table_markdown(reports, sources), end="")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
