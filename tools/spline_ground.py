"""Curved ground of a level source (`shape` lines): the closed spline the
game's spline-shape controller evaluates (smooth points lean along the line
through their neighbours, a handle a third of the way to each; corners are
sharp), and the object template that shows it, erasable, in a level.
"""

import copy
import math

DETAIL = 16  # steps a curved span is divided into, as the game evaluates it
FILL_TEXTURE = "Art/Terrain/shape_fill"
EDGE_TEXTURE = "Art/Terrain/shape_edge"
EDGE_HEIGHT = 0.4  # world units; a little over half of it stands above the outline
EDGE_OFFSET = 0.55


def _tangents(points):
    n = len(points)
    out = []
    for i, (x, y, corner) in enumerate(points):
        if corner:
            out.append(((0.0, 0.0), (0.0, 0.0)))
            continue
        px, py, _ = points[i - 1]
        nx, ny, _ = points[(i + 1) % n]
        dx, dy = nx - px, ny - py
        length = math.hypot(dx, dy) or 1.0
        dx, dy = dx / length, dy / length
        ahead, behind = math.hypot(nx - x, ny - y) / 3, math.hypot(x - px, y - py) / 3
        out.append(((-dx * behind, -dy * behind), (dx * ahead, dy * ahead)))
    return out


def outline(points, detail=DETAIL):
    """The evaluated closed outline, a ring of (x, y)."""
    tangents = _tangents(points)
    ring = []
    n = len(points)
    for i in range(n):
        (ax, ay, _), (dx_, dy_, _) = points[i], points[(i + 1) % n]
        (_, right), (left, _) = tangents[i], tangents[(i + 1) % n]
        b = (ax + right[0], ay + right[1])
        c = (dx_ + left[0], dy_ + left[1])
        straight = right == (0.0, 0.0) and left == (0.0, 0.0)
        steps = 1 if straight else detail
        for s in range(steps):
            t = s / steps
            u = 1 - t
            ring.append((u ** 3 * ax + 3 * u * u * t * b[0] + 3 * u * t * t * c[0] + t ** 3 * dx_,
                         u ** 3 * ay + 3 * u * u * t * b[1] + 3 * u * t * t * c[1] + t ** 3 * dy_))
    return ring


def centre(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2


def texture_names(palette):
    """The fill and edge textures of curved ground in a chapter's palette."""
    suffix = "" if palette == "meadow" else "_" + palette
    return FILL_TEXTURE + suffix, EDGE_TEXTURE + suffix


def shape_template(name, points, ppu, ground_template, r4, palette="meadow"):
    """An object template for one curved ground, its points relative to centre(points).

    The collider and the destructible take the ground template's settings
    (friction, edge shade), so curved ground plays like the drawn ground."""
    cx, cy = centre(points)
    fill, edge = texture_names(palette)
    spline = []
    for x, y, corner in points:
        point = {"position": [r4(x - cx), r4(y - cy)]}
        if corner:
            point["corner"] = True
        spline.append(point)
    components = [
        {"type": "SplineShapeController", "points": spline, "detail": DETAIL},
        {"type": "SplineShapeRenderer", "fillTexture": fill, "fillPixelsPerUnit": ppu,
         "edgeTexture": edge, "edgeHeight": EDGE_HEIGHT, "edgeOffset": EDGE_OFFSET,
         "edgesFacingUpOnly": True, "sortingOrder": 1},
    ]
    for c in ground_template.get("components", []):
        if c.get("type") == "PolygonCollider2D":
            components.append(copy.deepcopy(c))
        elif c.get("type") == "Destruction2D":
            d = copy.deepcopy(c)
            d["textureType"] = 2
            d["scaledPixelsPerUnit"] = ppu
            components.append(d)
    return {"name": name, "tag": "LevelFigure", "components": components}


def on_mesh(template):
    """A copy of a ground template shown on a quad mesh instead of a sprite."""
    out = copy.deepcopy(template)
    for c in out.get("components", []):
        if c.get("type") == "Destruction2D":
            c["textureType"] = 1
    return out
