"""Reads a level source: a short text file, one object a line, in world units
(x to the right, y up; the play camera shows x -4.5..4.5, y -8..8).

    # a comment
    ppu 60                                 ground picture pixels per unit (default 60, the screen's)
    seed 7                                 art seed (default: the level number)
    ground rect X0 Y0 X1 Y1 [round R]      an outline of the ground (several allowed)
    ground poly X,Y X,Y X,Y ...
    shape X,Y X,Y* X,Y ...                 curved ground: a closed spline through the points,
                                           smooth at each, a corner where marked with *
    mesh                                   show the ground picture on a quad mesh
    cavity rect X0 Y0 X1 Y1 [round R]      a hole in the ground (air)
    cavity ellipse CX CY RX RY
    cavity poly X,Y X,Y ...
    rock rect X0 Y0 X1 Y1 [round R]        solid stone, convex
    rock poly X,Y X,Y ...
    soil X Y [width W]                     soil centred at X,Y (default width 3)
    tree X Y [scale S]                     a tree whose trunk stands at X,Y
    hot X Y [scale S] [angle A]            a hot object (angle in degrees)
    loss X0 Y0 X1 Y1                       a loss zone over the rectangle
    water N in X0 Y0 X1 Y1 [spacing S]     N particles in rows from the bottom
    walls solid|cut|none                   the side walls at the view's edges: solid ground the
                                           cutter cannot erase (default), ground it can, or none
    idea TEXT                              what the level teaches, in a few words
    intent shortest L random R             the sweep's limits: no 3-star stroke shorter than L
                                           world units, at most the share R of random strokes win
    waterkind fluid|circles                what moves the water: the particle fluid
                                           (default) or a Box2D circle per drop
    palette meadow|dusk                    the look of earth, rock and sky (default meadow,
                                           the first chapter's; dusk is the second's)
    freezer                                every body and the water stand still while the
                                           pointer is down
    route X,Y X,Y ...                      a stroke the author expects to win 3 stars; the sweep
                                           plays it and variants of it (several allowed)

Errors name the file and the line.
"""

from dataclasses import dataclass, field

from svgkit import CHAPTER_PALETTES, ellipse_ring, rect_ring


WALL_KINDS = ("solid", "cut", "none")


class SourceError(Exception):
    pass


@dataclass
class Placed:
    x: float
    y: float
    scale: float = 1.0
    angle: float = 0.0
    width: float = 0.0


@dataclass
class WaterBlock:
    count: int
    rect: tuple
    spacing: float = 0.21


@dataclass
class LevelSource:
    number: int
    path: str
    ppu: int = 60
    seed: int = 0
    outlines: list = field(default_factory=list)  # rings, counter-clockwise not required
    shapes: list = field(default_factory=list)  # spline grounds: [(x, y, corner), ...]
    on_mesh: bool = False
    cavities: list = field(default_factory=list)
    rocks: list = field(default_factory=list)
    soils: list = field(default_factory=list)
    trees: list = field(default_factory=list)
    hots: list = field(default_factory=list)
    losses: list = field(default_factory=list)  # (x0, y0, x1, y1)
    water: list = field(default_factory=list)
    walls: str = "solid"
    idea: str = ""
    intent: dict = None  # {"shortest": L, "random": R}
    water_kind: str = "fluid"
    palette: str = "meadow"
    freezer: bool = False
    routes: list = field(default_factory=list)  # author's 3-star strokes: [[(x, y), ...], ...]


WATER_KINDS = ("fluid", "circles")


def _numbers(tokens, count, where):
    if len(tokens) < count:
        raise SourceError(f"{where}: expected {count} numbers, got {len(tokens)}")
    try:
        return [float(t) for t in tokens[:count]], tokens[count:]
    except ValueError:
        raise SourceError(f"{where}: expected {count} numbers, got '{' '.join(tokens[:count])}'") from None


def _options(tokens, allowed, where):
    """Trailing `name value` pairs, e.g. `round 0.4 scale 1.2`."""
    if len(tokens) % 2:
        raise SourceError(f"{where}: options come in pairs, got {' '.join(tokens)}")
    out = {}
    for name, value in zip(tokens[::2], tokens[1::2]):
        if name not in allowed:
            raise SourceError(f"{where}: unknown option '{name}' (allowed: {', '.join(allowed)})")
        try:
            out[name] = float(value)
        except ValueError:
            raise SourceError(f"{where}: option '{name}' needs a number, got '{value}'") from None
    return out


def _shape(tokens, kinds, where):
    if not tokens or tokens[0] not in kinds:
        raise SourceError(f"{where}: expected one of {', '.join(kinds)}")
    kind, rest = tokens[0], tokens[1:]
    if kind == "rect":
        (x0, y0, x1, y1), rest = _numbers(rest, 4, where)
        opts = _options(rest, ["round"], where)
        if x0 == x1 or y0 == y1:
            raise SourceError(f"{where}: an empty rectangle")
        return rect_ring(x0, y0, x1, y1, opts.get("round", 0.0))
    if kind == "ellipse":
        (cx, cy, rx, ry), rest = _numbers(rest, 4, where)
        _options(rest, [], where)
        if rx <= 0 or ry <= 0:
            raise SourceError(f"{where}: radii must be positive")
        return ellipse_ring(cx, cy, rx, ry)
    ring = [_point(t, where, "a polygon point is X,Y") for t in rest]
    if len(ring) < 3:
        raise SourceError(f"{where}: a polygon needs at least 3 points")
    return ring


def _point(token, where, form):
    """An `X,Y` token as two numbers; `form` says what was expected in the error."""
    parts = token.split(",")
    try:
        if len(parts) != 2:
            raise ValueError
        return float(parts[0]), float(parts[1])
    except ValueError:
        raise SourceError(f"{where}: {form}, got '{token}'") from None


def _spline_points(tokens, where):
    """`X,Y` smooth points and `X,Y*` corners of a curved ground."""
    points = []
    for t in tokens:
        corner = t.endswith("*")
        x, y = _point(t[:-1] if corner else t, where, "a shape point is X,Y or X,Y* (a corner)")
        points.append((x, y, corner))
    if len(points) < 3:
        raise SourceError(f"{where}: a shape needs at least 3 points")
    return points


def _route_points(tokens, where):
    """The waypoints of a stroke, X,Y each, inside the play camera's view."""
    points = []
    for t in tokens:
        x, y = _point(t, where, "a route point is X,Y")
        if abs(x) > 4.5 or abs(y) > 8.0:
            raise SourceError(f"{where}: the route point {t} is outside the view (x -4.5..4.5, y -8..8)")
        points.append((x, y))
    if len(points) < 2:
        raise SourceError(f"{where}: a route needs at least 2 points")
    return points


def parse(text, number, path="<level>"):
    level = LevelSource(number=number, path=path, seed=number)
    for line_no, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        where = f"{path}:{line_no}"
        word, *tokens = line.split()
        if word == "ppu":
            (value,), rest = _numbers(tokens, 1, where)
            if rest or value < 8 or value > 200 or value != int(value):
                raise SourceError(f"{where}: ppu is a whole number from 8 to 200")
            level.ppu = int(value)
        elif word == "seed":
            (value,), rest = _numbers(tokens, 1, where)
            level.seed = int(value)
        elif word == "ground":
            level.outlines.append(_shape(tokens, ["rect", "poly"], where))
        elif word == "shape":
            level.shapes.append(_spline_points(tokens, where))
        elif word == "mesh":
            if tokens:
                raise SourceError(f"{where}: mesh takes no values")
            level.on_mesh = True
        elif word == "cavity":
            level.cavities.append(_shape(tokens, ["rect", "ellipse", "poly"], where))
        elif word == "rock":
            level.rocks.append(_shape(tokens, ["rect", "poly"], where))
        elif word == "soil":
            (x, y), rest = _numbers(tokens, 2, where)
            width = _options(rest, ["width"], where).get("width", 3.0)
            if width <= 0:
                raise SourceError(f"{where}: width must be positive")
            level.soils.append(Placed(x, y, width=width))
        elif word == "tree":
            (x, y), rest = _numbers(tokens, 2, where)
            level.trees.append(Placed(x, y, scale=_options(rest, ["scale"], where).get("scale", 1.0)))
        elif word == "hot":
            (x, y), rest = _numbers(tokens, 2, where)
            opts = _options(rest, ["scale", "angle"], where)
            level.hots.append(Placed(x, y, scale=opts.get("scale", 1.0), angle=opts.get("angle", 0.0)))
        elif word == "loss":
            (x0, y0, x1, y1), rest = _numbers(tokens, 4, where)
            _options(rest, [], where)
            if x0 >= x1 or y0 >= y1:
                raise SourceError(f"{where}: a loss zone is X0 Y0 X1 Y1 with X0 < X1 and Y0 < Y1")
            level.losses.append((x0, y0, x1, y1))
        elif word == "water":
            if len(tokens) < 6 or tokens[1] != "in":
                raise SourceError(f"{where}: water N in X0 Y0 X1 Y1 [spacing S]")
            try:
                count = int(tokens[0])
            except ValueError:
                raise SourceError(f"{where}: the water count must be a whole number") from None
            rect, rest = _numbers(tokens[2:], 4, where)
            spacing = _options(rest, ["spacing"], where).get("spacing", 0.21)
            if count < 1 or spacing < 0.2:
                raise SourceError(f"{where}: at least one particle, spacing at least 0.2 (particles are 0.2 wide)")
            level.water.append(WaterBlock(count, tuple(rect), spacing))
        elif word == "walls":
            if len(tokens) != 1 or tokens[0] not in WALL_KINDS:
                raise SourceError(f"{where}: walls {'|'.join(WALL_KINDS)}")
            level.walls = tokens[0]
        elif word == "idea":
            level.idea = " ".join(tokens)
        elif word == "intent":
            opts = _options(tokens, ["shortest", "random"], where)
            if set(opts) != {"shortest", "random"} or opts["shortest"] < 0 or not 0 <= opts["random"] <= 1:
                raise SourceError(f"{where}: intent shortest L random R, with L >= 0 and R from 0 to 1")
            level.intent = opts
        elif word == "waterkind":
            if len(tokens) != 1 or tokens[0] not in WATER_KINDS:
                raise SourceError(f"{where}: waterkind {'|'.join(WATER_KINDS)}")
            level.water_kind = tokens[0]
        elif word == "palette":
            if len(tokens) != 1 or tokens[0] not in CHAPTER_PALETTES:
                raise SourceError(f"{where}: palette {'|'.join(CHAPTER_PALETTES)}")
            level.palette = tokens[0]
        elif word == "route":
            level.routes.append(_route_points(tokens, where))
        elif word == "freezer":
            if tokens:
                raise SourceError(f"{where}: freezer takes nothing after it")
            level.freezer = True
        else:
            raise SourceError(f"{where}: unknown object '{word}'")
    if not level.outlines and not level.shapes:
        raise SourceError(f"{path}: a level needs a ground outline or shape")
    if not level.trees or not level.soils:
        raise SourceError(f"{path}: a level needs at least one tree and one soil")
    if not level.water:
        raise SourceError(f"{path}: a level needs water")
    return level
