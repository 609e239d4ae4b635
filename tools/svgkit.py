"""Small helpers shared by the art and level tools: an SVG document writer,
plane geometry on polygons, and the studio palette.

Everything the tools draw is flat shapes (paths, circles, ellipses), because
the game rasterises SVG with SDL2_image, which has no gradients, patterns or
filters. Soft looks come from stacked shapes of close colours instead.
"""

import math

# One palette for every picture, so the game reads as one style: warm earth,
# cool stone, hot embers, fresh greens, and a darker rim band around shapes.
PALETTE = {
    "sky_top": "#b8ddf0",
    "sky_mid": "#cfe8f2",
    "sky_low": "#e4f2ec",
    "hill_far": "#c6e2d6",
    "hill_near": "#b3d8c2",
    "cloud": "#f4fbfd",
    "ground": "#c48a52",
    "ground_dark": "#b0763f",
    "ground_light": "#d49c62",
    "ground_fleck": "#96602f",
    "ground_rim": "#74441f",
    "back": "#8a5a34",
    "back_dark": "#774b29",
    "pebble_light": "#e4c293",
    "pebble_grey": "#aaa49a",
    "pebble_dark": "#87552c",
    "grass": "#7cbf45",
    "grass_dark": "#5a9a31",
    "rock": "#7f8a98",
    "rock_light": "#a9b4c1",
    "rock_dark": "#5d6775",
    "rock_rim": "#3d4551",
    "soil": "#5b3a22",
    "soil_light": "#7a5333",
    "soil_rim": "#3b2413",
    "hot_rim": "#7c1206",
    "hot_body": "#c8260f",
    "hot_mid": "#ff5a1a",
    "hot_core": "#ffb03a",
    "hot_spark": "#fff1a6",
    "glow": "#ff8a2a",
    "trunk": "#8a5a33",
    "trunk_dark": "#65401f",
    "leaf_dark": "#3f8f32",
    "leaf": "#58b043",
    "leaf_light": "#86d05e",
    "petal": "#ff9cc8",
    "petal_rim": "#e2609a",
    "flower_core": "#ffd64a",
    "flower_core_rim": "#e0a51c",
    "pit": "#4a3550",
    "pit_dark": "#2e2034",
    "thorn": "#7a5d86",
    # The sky's bands from the top down, between sky_top and sky_low.
    "sky_band1": "#bee0f1",
    "sky_band2": "#c4e3f1",
    "sky_band4": "#d8ecf0",
}

# Each chapter's look for its levels' earth, rock and sky: the keys a level's
# ground, backdrop and rock pictures read, over the shared palette. Trees,
# flowers, soil and the hot and loss objects keep the shared colours.
CHAPTER_PALETTES = {
    # The first chapter: warm brown earth, cool grey stone, a day sky.
    "meadow": {},
    # The second chapter: reddish clay, slate-violet stone, a dusk sky.
    "dusk": {
        "sky_top": "#6f5f92",
        "sky_band1": "#7f6a9a",
        "sky_band2": "#94769f",
        "sky_mid": "#ad83a2",
        "sky_band4": "#c995a0",
        "sky_low": "#e2ad98",
        "hill_far": "#8c7198",
        "hill_near": "#735c88",
        "cloud": "#f0c9bc",
        "ground": "#b4603e",
        "ground_dark": "#9d5133",
        "ground_light": "#c7764f",
        "ground_fleck": "#833f29",
        "ground_rim": "#5d2a19",
        "back": "#6c392a",
        "back_dark": "#5a2e22",
        "pebble_light": "#dca78b",
        "pebble_grey": "#9c90a6",
        "pebble_dark": "#7a3a25",
        "grass": "#74ad62",
        "grass_dark": "#52894c",
        "rock": "#6d6890",
        "rock_light": "#9892b8",
        "rock_dark": "#4e496c",
        "rock_rim": "#322e4a",
    },
}


def chapter_palette(name):
    """The shared palette with a chapter's earth, rock and sky colours."""
    return dict(PALETTE, **CHAPTER_PALETTES[name])


def fmt(v):
    """A number as short SVG text: at most one decimal, no trailing zeros."""
    s = f"{v:.1f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Svg:
    """Collects SVG elements and writes one document of a given pixel size."""

    def __init__(self, width, height):
        self.width = int(width)
        self.height = int(height)
        self.items = []

    def add(self, text):
        self.items.append(text)

    def path(self, d, fill="none", **attrs):
        self.add(f'<path d="{d}" fill="{fill}"{_attrs(attrs)}/>')

    def circle(self, cx, cy, r, fill, **attrs):
        self.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{fill}"{_attrs(attrs)}/>')

    def ellipse(self, cx, cy, rx, ry, fill, angle=0.0, **attrs):
        rot = f' transform="rotate({fmt(angle)} {fmt(cx)} {fmt(cy)})"' if angle else ""
        self.add(
            f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="{fill}"'
            f"{_attrs(attrs)}{rot}/>"
        )

    def polygon(self, points, fill, **attrs):
        self.path(ring_path(points), fill=fill, **attrs)

    def batch(self, fill, **attrs):
        """Many small shapes of one look drawn as one path, here in the drawing
        order. The game's SVG rasteriser pays a price per element, so a level's
        thousand pebbles load in a blink as a handful of paths."""
        batch = Batch(fill, attrs)
        self.items.append(batch)
        return batch

    def text(self):
        body = "\n  ".join(str(item) for item in self.items if str(item))
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
            f'viewBox="0 0 {self.width} {self.height}">\n  {body}\n</svg>\n'
        )


class Batch:
    def __init__(self, fill, attrs):
        self.fill = fill
        self.attrs = attrs
        self.parts = []

    def polygon(self, points):
        self.parts.append(ring_path(points))

    def ellipse(self, cx, cy, rx, ry, angle=0.0):
        """An ellipse as a polygon fine enough for its size in pixels."""
        segments = max(8, min(28, int(max(rx, ry) * 1.2)))
        a = math.radians(angle)
        ca, sa = math.cos(a), math.sin(a)
        ring = []
        for k in range(segments):
            t = 2 * math.pi * k / segments
            x, y = rx * math.cos(t), ry * math.sin(t)
            ring.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
        self.polygon(ring)

    def circle(self, cx, cy, r):
        self.ellipse(cx, cy, r, r)

    def __str__(self):
        if not self.parts:
            return ""
        return f'<path d="{" ".join(self.parts)}" fill="{self.fill}"{_attrs(self.attrs)}/>'


def _attrs(attrs):
    out = []
    for key, value in attrs.items():
        name = key.replace("_", "-")
        out.append(f' {name}="{fmt(value) if isinstance(value, float) else value}"')
    return "".join(out)


def ring_path(points):
    """A closed SVG subpath through the points."""
    head, *rest = points
    parts = [f"M{fmt(head[0])} {fmt(head[1])}"]
    parts += [f"L{fmt(x)} {fmt(y)}" for x, y in rest]
    return " ".join(parts) + " Z"


# ---------------------------------------------------------------- geometry


def ellipse_ring(cx, cy, rx, ry, segments=40):
    return [
        (cx + rx * math.cos(2 * math.pi * i / segments), cy + ry * math.sin(2 * math.pi * i / segments))
        for i in range(segments)
    ]


def rect_ring(x0, y0, x1, y1, radius=0.0, corner_segments=6):
    """A rectangle, counter-clockwise, with optionally rounded corners."""
    x0, x1 = min(x0, x1), max(x0, x1)
    y0, y1 = min(y0, y1), max(y0, y1)
    radius = max(0.0, min(radius, (x1 - x0) / 2, (y1 - y0) / 2))
    if radius == 0:
        return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    ring = []
    corners = [(x1 - radius, y0 + radius, -90), (x1 - radius, y1 - radius, 0),
               (x0 + radius, y1 - radius, 90), (x0 + radius, y0 + radius, 180)]
    for cx, cy, start in corners:
        for k in range(corner_segments + 1):
            a = math.radians(start + 90 * k / corner_segments)
            ring.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return ring


def signed_area(ring):
    return 0.5 * sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]))


def point_in_ring(p, ring):
    x, y = p
    inside = False
    for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def distance_to_ring(p, ring):
    px, py = p
    best = math.inf
    for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
        best = min(best, math.hypot(px - (x0 + t * dx), py - (y0 + t * dy)))
    return best


def ring_bounds(rings):
    xs = [x for ring in rings for x, _ in ring]
    ys = [y for ring in rings for _, y in ring]
    return min(xs), min(ys), max(xs), max(ys)


def segments_cross(a, b, c, d):
    def orient(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])

    return orient(a, b, c) * orient(a, b, d) < 0 and orient(c, d, a) * orient(c, d, b) < 0


def rings_cross(r1, r2):
    edges1 = list(zip(r1, r1[1:] + r1[:1]))
    edges2 = list(zip(r2, r2[1:] + r2[:1]))
    return any(segments_cross(a, b, c, d) for a, b in edges1 for c, d in edges2)


def centroid(ring):
    area = signed_area(ring)
    if abs(area) < 1e-12:
        return sum(x for x, _ in ring) / len(ring), sum(y for _, y in ring) / len(ring)
    cx = cy = 0.0
    for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
        cross = x0 * y1 - x1 * y0
        cx += (x0 + x1) * cross
        cy += (y0 + y1) * cross
    return cx / (6 * area), cy / (6 * area)
