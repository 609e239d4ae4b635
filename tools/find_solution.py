#!/usr/bin/env python3
"""Looks for a level's solution by playing strokes through the game itself.

A stroke is a polyline of waypoints in world units. The tool plays it, and
variants with every waypoint moved at random by up to --jitter, each in a
headless run of the game (`bloom --headless --level N --replay ... --until-end`)
with a fresh data folder, and prints what each run ended with. The input is
what a player would give: a press, moves every --step frames, a release.

    tools/find_solution.py 1 --stroke "0,2.8 0,-1.3"
    tools/find_solution.py 2 --stroke "-1.1,3.1 1.6,2.7 1.6,-3.2" --tries 16 --jitter 0.3
    tools/find_solution.py 2 --stroke "..." --tries 16 --stars 3 --write tests/levels/Level2.json
    tools/find_solution.py 4 --stroke "..." --stars 1 --max-stars 2 --write tests/levels/Level4.clumsy.json

Several strokes: repeat --stroke; each begins --gap frames after the last ended.
--write saves a won run with --stars to --max-stars stars as a replay whose
"expect" object asks for that range; the tests replay it. The stroke as
given is preferred, then the run with the most stars, then the quickest.
With --outcome restart (or stuck, or playing) it saves a run that ends that way
instead, to show what a careless cut leads to.
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_stroke(text):
    points = []
    for token in text.split():
        x, y = token.split(",")
        points.append((float(x), float(y)))
    if len(points) < 2:
        raise ValueError(f"a stroke needs at least two waypoints: '{text}'")
    return points


def densify(waypoints, spacing):
    """Points along the polyline no more than `spacing` apart, as a dragging finger reports them."""
    out = [waypoints[0]]
    for (x0, y0), (x1, y1) in zip(waypoints, waypoints[1:]):
        n = max(1, math.ceil(math.hypot(x1 - x0, y1 - y0) / spacing))
        out += [(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n) for k in range(1, n + 1)]
    return [[round(x, 3), round(y, 3)] for x, y in out]


def replay(strokes, args):
    doc = []
    frame = args.frame
    for waypoints in strokes:
        points = densify(waypoints, args.spacing)
        doc.append({"frame": frame, "points": points, "step": args.step})
        frame += len(points) * args.step + args.gap
    return {"strokes": doc}


def play(level, doc, args):
    with tempfile.TemporaryDirectory(prefix="bloom-solve-") as tmp:
        path = os.path.join(tmp, "replay.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f)
        cmd = [args.bloom, "--headless", "--level", str(level), "--replay", path, "--until-end", "--frames",
               str(args.frames), "--data-dir", os.path.join(tmp, "data")]
        if getattr(args, "content", None):
            cmd += ["--content", args.content]
        run = subprocess.run(cmd, capture_output=True, text=True, check=False)
    lines = [l for l in run.stdout.splitlines() if l.startswith('{"level"')]
    if run.returncode != 0 or not lines:
        return {"outcome": "error", "stars": 0, "drops": 0, "lost": 0, "frames": 0,
                "error": (run.stderr or run.stdout).strip()[-300:]}
    return json.loads(lines[-1])


def variants(strokes, tries, jitter, seed):
    rng = random.Random(seed)
    yield strokes
    for _ in range(tries):
        yield [[(x + rng.uniform(-jitter, jitter), y + rng.uniform(-jitter, jitter)) for x, y in s] for s in strokes]


def describe(strokes):
    return " | ".join(" ".join(f"{x:.2f},{y:.2f}" for x, y in s) for s in strokes)


def good_enough(result, args):
    if result["outcome"] != args.outcome:
        return False
    if args.outcome != "won":
        return True
    return result["stars"] >= args.stars and (args.max_stars is None or result["stars"] <= args.max_stars)


def main(argv):
    parser = argparse.ArgumentParser(description="Play strokes on a level and report the outcomes.")
    parser.add_argument("level", type=int)
    parser.add_argument("--stroke", action="append", required=True, help='waypoints "x,y x,y ..." in world units')
    parser.add_argument("--bloom", default=os.path.join(ROOT, "build", "app", "bloom"))
    parser.add_argument("--content", help="content folder the game reads (default: the game's own)")
    parser.add_argument("--frame", type=int, default=30, help="frame of the first press")
    parser.add_argument("--step", type=int, default=2, help="frames between two reported moves")
    parser.add_argument("--spacing", type=float, default=0.35, help="world units between two reported moves")
    parser.add_argument("--gap", type=int, default=20, help="frames between two strokes")
    parser.add_argument("--frames", type=int, default=3600, help="frames before a run is given up")
    parser.add_argument("--tries", type=int, default=0, help="random variants besides the stroke itself")
    parser.add_argument("--jitter", type=float, default=0.25, help="how far a variant moves each waypoint")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--stars", type=int, default=3, help="stars a run must reach to be written")
    parser.add_argument("--max-stars", type=int, help="stars a written run must not exceed")
    parser.add_argument("--outcome", default="won", choices=["won", "restart", "playing", "stuck"],
                        help="how a written run must end")
    parser.add_argument("--write", help="save the best good-enough run here, with its expect object")
    args = parser.parse_args(argv)

    try:
        base = [parse_stroke(s) for s in args.stroke]
    except ValueError as e:
        parser.error(str(e))
    candidates = list(variants(base, args.tries, args.jitter, args.seed))
    docs = [replay(c, args) for c in candidates]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda d: play(args.level, d, args), docs))

    for strokes, result in zip(candidates, results):
        extra = f"  {result['error']}" if "error" in result else ""
        print(f"{result['outcome']:8} stars {result['stars']} drops {result['drops']:4} lost {result['lost']:4} "
              f"frames {result['frames']:5}  {describe(strokes)}{extra}")

    chosen = [(r, d) for r, d in zip(results, docs) if good_enough(r, args)]
    if not args.write:
        return 0
    if not chosen:
        print("find_solution: no run ended as asked; nothing written", file=sys.stderr)
        return 1
    # The first candidate is the stroke as given: prefer it, then the most stars, then the quickest.
    result, doc = max(chosen, key=lambda rd: (rd[1] is docs[0], rd[0]["stars"], -rd[0]["frames"]))
    expect = {"outcome": args.outcome}
    if args.outcome == "won":
        expect["minStars"] = args.stars
        if args.max_stars is not None:
            expect["maxStars"] = args.max_stars
    out = {"expect": expect, **doc}
    with open(args.write, "w", encoding="utf-8") as f:
        f.write(json.dumps(out, separators=(", ", ": ")).replace('{"frame"', '\n  {"frame"') + "\n")
    print(f"wrote {args.write}: {json.dumps(result)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
