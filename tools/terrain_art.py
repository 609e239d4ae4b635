"""Pictures of a level's own ground and rocks, drawn from their outlines.

The ground is one picture: the earth fill, strata streaks, flecks and pebbles
scattered only where they fit inside, grass along the upward outer edges, and
a darker rim band along every outline and cavity. The game traces the ground's
collider from the opaque pixels, so what is drawn is what is solid: the rim
band reaches RIM units past the outline.

Rocks are faceted: a fan of flat facets shaded by which way each edge faces
a light from the upper left, with a dark rim. They are cool grey where the
ground is warm brown, so the player tells at once what the cutter can erase.
"""

import math
import random

from svgkit import PALETTE, Svg, centroid, distance_to_ring, fmt, point_in_ring, ring_bounds, signed_area

RIM = 0.09  # half the rim band, world units
LIGHT = (-0.6, 0.8)  # where the light comes from


class Frame:
    """Maps world units into the pixels of a picture centred on a box.

    An aligned frame puts its centre on a 0.05-unit grid and has an even
    number of pixels each way, so at the camera's 60 pixels per unit each
    texel lands on one screen pixel and the renderer copies the picture
    instead of filtering it."""

    def __init__(self, bounds, ppu, pad, aligned=False):
        x0, y0, x1, y1 = bounds
        self.ppu = ppu
        if aligned:
            cx, cy = round((x0 + x1) / 0.1) * 0.05, round((y0 + y1) / 0.1) * 0.05
            self.centre = (round(cx, 2), round(cy, 2))
            half_w = max(self.centre[0] - x0, x1 - self.centre[0]) + pad
            half_h = max(self.centre[1] - y0, y1 - self.centre[1]) + pad
            self.width = 2 * math.ceil(half_w * ppu)
            self.height = 2 * math.ceil(half_h * ppu)
        else:
            self.width = math.ceil((x1 - x0 + 2 * pad) * ppu)
            self.height = math.ceil((y1 - y0 + 2 * pad) * ppu)
            self.centre = ((x0 + x1) / 2, (y0 + y1) / 2)
        self.left = self.centre[0] - self.width / (2 * ppu)
        self.top = self.centre[1] + self.height / (2 * ppu)

    def px(self, p):
        return (p[0] - self.left) * self.ppu, (self.top - p[1]) * self.ppu

    def path(self, rings):
        parts = []
        for ring in rings:
            pts = [self.px(p) for p in ring]
            parts.append("M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in pts) + " Z")
        return " ".join(parts)


class Region:
    """The ground as outlines minus cavities, with a clearance query."""

    def __init__(self, outlines, cavities):
        self.outlines = outlines
        self.cavities = cavities
        self.rings = outlines + cavities

    def inside(self, p):
        return any(point_in_ring(p, r) for r in self.outlines) and not any(
            point_in_ring(p, c) for c in self.cavities
        )

    def clearance(self, p):
        return min(distance_to_ring(p, r) for r in self.rings)

    def fits(self, p, radius):
        return self.inside(p) and self.clearance(p) >= radius + RIM

    def area_samples(self, rng, density):
        x0, y0, x1, y1 = ring_bounds(self.outlines)
        count = int((x1 - x0) * (y1 - y0) * density)
        for _ in range(count):
            yield (rng.uniform(x0, x1), rng.uniform(y0, y1))


def _up_edges(ring):
    """Edges of an outline whose outside faces up: where grass grows."""
    ccw = signed_area(ring) > 0
    for a, b in zip(ring, ring[1:] + ring[:1]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        if length == 0:
            continue
        nx, ny = (dy / length, -dx / length) if ccw else (-dy / length, dx / length)
        if ny > 0.75:
            yield a, b, (nx, ny), length


def ground_svg(outlines, cavities, ppu, seed, palette=PALETTE):
    """The ground picture; returns (svg text, world centre, pixel size)."""
    rng = random.Random(seed)
    region = Region(outlines, cavities)
    frame = Frame(ring_bounds(outlines), ppu, RIM + 0.2, aligned=True)
    svg = Svg(frame.width, frame.height)
    s = ppu  # world units to pixels, for sizes
    svg.path(frame.path(region.rings), fill=palette["ground"], fill_rule="evenodd")

    # Strata: wavy bands of short streaks, alternately darker and lighter.
    x0, y0, x1, y1 = ring_bounds(outlines)
    strata = [svg.batch(palette["ground_dark"]), svg.batch(palette["ground_light"])]
    y = y0 + rng.uniform(0.2, 0.5)
    band = 0
    while y < y1:
        layer = strata[band % 2]
        phase, wave = rng.uniform(0, 6.3), rng.uniform(0.08, 0.2)
        x = x0 + rng.uniform(0, 0.4)
        while x < x1:
            length = rng.uniform(0.22, 0.55)
            cy = y + wave * math.sin(phase + x * 0.9) + rng.uniform(-0.05, 0.05)
            slope = math.degrees(math.atan(wave * 0.9 * math.cos(phase + x * 0.9)))
            if region.fits((x, cy), length):
                px, py = frame.px((x, cy))
                layer.ellipse(px, py, length * s, rng.uniform(0.03, 0.055) * s, angle=-slope)
            x += length * 2 + rng.uniform(0.05, 0.4)
        y += rng.uniform(0.45, 0.75)
        band += 1

    flecks = svg.batch(palette["ground_fleck"])
    for p in region.area_samples(rng, 14):
        r = rng.uniform(0.02, 0.045)
        if region.fits(p, r):
            px, py = frame.px(p)
            flecks.circle(px, py, r * s)

    shadows = svg.batch(palette["pebble_dark"])
    bodies = {colour: svg.batch(colour) for colour in (palette["pebble_light"], palette["pebble_grey"])}
    shines = svg.batch("#ffffff", fill_opacity=0.45)
    for p in region.area_samples(rng, 1.3):
        rx, ry = rng.uniform(0.07, 0.17), rng.uniform(0.05, 0.11)
        if not region.fits(p, rx + 0.03):
            continue
        px, py = frame.px(p)
        body = rng.choice([palette["pebble_light"], palette["pebble_light"], palette["pebble_grey"]])
        angle = rng.uniform(-30, 30)
        shadows.ellipse(px + 0.025 * s, py + 0.025 * s, rx * s, ry * s, angle=angle)
        bodies[body].ellipse(px, py, rx * s, ry * s, angle=angle)
        shines.ellipse(px - rx * 0.3 * s, py - ry * 0.35 * s, rx * 0.35 * s, ry * 0.3 * s, angle=angle)

    svg.path(frame.path(region.rings), stroke=palette["ground_rim"], stroke_width=fmt(2 * RIM * s),
             stroke_linejoin="round")

    blades = None
    for ring in outlines:
        for a, b, (nx, ny), length in _up_edges(ring):
            lift = RIM * 0.5
            pa = frame.px((a[0] + nx * lift, a[1] + ny * lift))
            pb = frame.px((b[0] + nx * lift, b[1] + ny * lift))
            d = f"M{fmt(pa[0])} {fmt(pa[1])} L{fmt(pb[0])} {fmt(pb[1])}"
            svg.path(d, stroke=palette["grass_dark"], stroke_width=fmt(0.2 * s), stroke_linecap="round")
            svg.path(d, stroke=palette["grass"], stroke_width=fmt(0.12 * s), stroke_linecap="round")
            # Blades only where the ground is level: on a slope their bumps,
            # traced into the collider, would hold back water running down it.
            steps = max(1, int(length / 0.22)) if ny > 0.97 else 0
            for k in range(steps):
                t = (k + rng.uniform(0.2, 0.8)) / steps
                gx, gy = a[0] + (b[0] - a[0]) * t + nx * lift, a[1] + (b[1] - a[1]) * t + ny * lift
                h, w = rng.uniform(0.1, 0.18), rng.uniform(0.04, 0.07)
                tip = (gx + nx * h + rng.uniform(-0.04, 0.04), gy + ny * h)
                blades = blades or svg.batch(palette["grass"])
                blades.polygon([frame.px((gx - w, gy)), frame.px(tip), frame.px((gx + w, gy))])
    return svg.text(), frame.centre, (frame.width, frame.height)


def _is_convex(ring):
    signs = set()
    n = len(ring)
    for i in range(n):
        (ax, ay), (bx, by), (cx, cy) = ring[i], ring[(i + 1) % n], ring[(i + 2) % n]
        cross = (bx - ax) * (cy - by) - (by - ay) * (cx - bx)
        if abs(cross) > 1e-9:
            signs.add(cross > 0)
    return len(signs) == 1


def rock_svg(ring, ppu, seed, palette=PALETTE):
    """A faceted rock over a convex outline; returns (svg text, world centre, pixel size)."""
    if not _is_convex(ring):
        raise ValueError("a rock outline must be convex (split a bent rock into several)")
    rng = random.Random(seed)
    rim = 0.06
    frame = Frame(ring_bounds([ring]), ppu, rim + 0.05, aligned=True)
    svg = Svg(frame.width, frame.height)
    s = ppu
    cx, cy = centroid(ring)
    x0, y0, x1, y1 = ring_bounds([ring])
    hub = (cx - 0.15 * (x1 - x0) * 0.5, cy + 0.15 * (y1 - y0) * 0.5)
    svg.path(frame.path([ring]), fill=palette["rock"])
    ccw = signed_area(ring) > 0
    for a, b in zip(ring, ring[1:] + ring[:1]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy) or 1.0
        nx, ny = (dy / length, -dx / length) if ccw else (-dy / length, dx / length)
        light = nx * LIGHT[0] + ny * LIGHT[1]
        if light > 0.35:
            colour = palette["rock_light"]
        elif light < -0.3:
            colour = palette["rock_dark"]
        else:
            continue
        svg.polygon([frame.px(hub), frame.px(a), frame.px(b)], colour)
    for a in ring:
        if rng.random() < 0.6:
            pa, ph = frame.px(a), frame.px(hub)
            svg.path(f"M{fmt(ph[0])} {fmt(ph[1])} L{fmt(pa[0])} {fmt(pa[1])}", stroke=palette["rock_rim"],
                     stroke_width=fmt(0.03 * s), stroke_opacity=0.5, stroke_linecap="round")
    area = abs(signed_area(ring))
    flecks = svg.batch(palette["rock_dark"], fill_opacity=0.6)
    for _ in range(int(area * 6)):
        p = (rng.uniform(x0, x1), rng.uniform(y0, y1))
        if point_in_ring(p, ring) and distance_to_ring(p, ring) > 0.12:
            px, py = frame.px(p)
            flecks.circle(px, py, rng.uniform(0.02, 0.04) * s)
    svg.path(frame.path([ring]), stroke=palette["rock_rim"], stroke_width=fmt(2 * rim * s),
             stroke_linejoin="round")
    return svg.text(), frame.centre, (frame.width, frame.height)


VIEW = (-4.5, -8.0, 4.5, 8.0)  # what the play camera shows, world units
VIEW_PPU = 60  # its pixels per unit (960 pixels for 16 units)


def _sky(svg, frame, rng, palette):
    """Soft sky: bands of close colours standing in for a gradient, clouds, pale hills."""
    w, h = frame.width, frame.height
    colours = [palette[k] for k in ("sky_top", "sky_band1", "sky_band2", "sky_mid", "sky_band4", "sky_low")]
    tops = [0] + [round(h * (0.5 + 0.09 * k)) for k in range(5)] + [h]
    for colour, top, bottom in zip(colours, tops, tops[1:]):
        svg.add(f'<rect y="{top}" width="{w}" height="{bottom - top}" fill="{colour}"/>')
    for _ in range(3):
        # One path a cloud: its puffs merge into one soft shape instead of
        # darkening where they overlap.
        cloud = svg.batch(palette["cloud"], fill_opacity=0.75)
        cx, cy, scale = rng.uniform(0.1, 0.9) * w, rng.uniform(0.08, 0.6) * h, rng.uniform(0.6, 1.0)
        for _ in range(5):
            cloud.circle(cx + rng.uniform(-60, 60) * scale, cy + rng.uniform(-12, 8) * scale,
                         rng.uniform(26, 42) * scale)
        cloud.ellipse(cx, cy + 14 * scale, 90 * scale, 16 * scale)
    for base, colour, height in [(0.87 * h, palette["hill_far"], 120), (0.94 * h, palette["hill_near"], 90)]:
        phase = rng.uniform(0, 6.3)
        points = [(0, h), (0, base)]
        for x in range(0, w + 1, 30):
            y = base - height * 0.5 * (1 + math.sin(x / w * 2 * math.pi * 1.3 + phase))
            points.append((x, y + rng.uniform(-6, 6)))
        points.append((w, h))
        svg.polygon(points, colour)


def backdrop_svg(outlines, seed, palette=PALETTE):
    """What lies behind a level, over the camera's whole view: the soft sky,
    and inside the ground's outlines the darker earth behind it, without
    holes or grass. It shows where the player has dug and in the cavities,
    so tunnels read as tunnels and water stands out against dark earth. One
    opaque picture the size of the screen, aligned to its pixels, costs the
    renderer a copy a frame. Returns (svg text, world centre, pixel size)."""
    rng = random.Random(seed)
    region = Region(outlines, [])
    frame = Frame(VIEW, VIEW_PPU, 0.0, aligned=True)
    svg = Svg(frame.width, frame.height)
    s = VIEW_PPU
    _sky(svg, frame, rng, palette)
    svg.path(frame.path(outlines), fill=palette["back"], fill_rule="evenodd")
    marks = svg.batch(palette["back_dark"])
    for p in region.area_samples(rng, 2.5):
        length = rng.uniform(0.25, 0.6)
        if region.fits(p, length):
            px, py = frame.px(p)
            marks.ellipse(px, py, length * s, rng.uniform(0.03, 0.06) * s, angle=rng.uniform(-8, 8))
    for p in region.area_samples(rng, 6):
        r = rng.uniform(0.03, 0.07)
        if region.fits(p, r):
            px, py = frame.px(p)
            marks.circle(px, py, r * s)
    return svg.text(), frame.centre, (frame.width, frame.height)
