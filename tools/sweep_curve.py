"""The pack's difficulty curve from sweep reports: a plot and a table.

The plot shows, level by level, the share of random strokes that win (bars,
left scale: how forgiving a level is) and the shortest 3-star stroke found
(line, right scale: how much work the best route takes). Written as a small
self-contained SVG so the docs show it without any plotting library.
"""

WIDTH, HEIGHT = 960, 420
LEFT, RIGHT, TOP, BOTTOM = 72, 64, 48, 56


def _scale_top(values, step):
    top = max([v for v in values if v is not None] + [step])
    return step * -(-top // step)


def curve_svg(reports, chapter_breaks=(20,)):
    """reports: {level: report}. Returns the SVG text."""
    levels = sorted(reports)
    if not levels:
        raise ValueError("no sweep reports to plot")
    shares = [reports[n]["randomWinShare"] * 100 for n in levels]
    shortest = [reports[n]["shortestThreeStar"] for n in levels]
    # Tops that are multiples of 4, so the quarter lines fall on whole numbers.
    share_top = _scale_top(shares, 4)
    length_top = _scale_top(shortest, 4)
    plot_w, plot_h = WIDTH - LEFT - RIGHT, HEIGHT - TOP - BOTTOM
    slot = plot_w / len(levels)

    def x_of(i):
        return LEFT + slot * (i + 0.5)

    def y_share(v):
        return TOP + plot_h * (1 - v / share_top)

    def y_length(v):
        return TOP + plot_h * (1 - v / length_top)

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           f'viewBox="0 0 {WIDTH} {HEIGHT}" font-family="DejaVu Sans, sans-serif" font-size="12">',
           f'<rect width="{WIDTH}" height="{HEIGHT}" fill="#ffffff"/>',
           f'<text x="{WIDTH / 2}" y="24" text-anchor="middle" font-size="16">'
           'Difficulty by level, as the sweep measures it</text>']
    for k in range(5):
        y = TOP + plot_h * k / 4
        out.append(f'<line x1="{LEFT}" y1="{y:.1f}" x2="{WIDTH - RIGHT}" y2="{y:.1f}" stroke="#e4e4e4"/>')
        out.append(f'<text x="{LEFT - 6}" y="{y + 4:.1f}" text-anchor="end" fill="#3d7fc4">'
                   f'{share_top * (1 - k / 4):g}%</text>')
        out.append(f'<text x="{WIDTH - RIGHT + 6}" y="{y + 4:.1f}" fill="#c4503d">{length_top * (1 - k / 4):g}</text>')
    for level in chapter_breaks:
        if level in levels and level != levels[-1]:
            x = LEFT + slot * (levels.index(level) + 1)
            out.append(f'<line x1="{x:.1f}" y1="{TOP}" x2="{x:.1f}" y2="{TOP + plot_h}" stroke="#999999" '
                       'stroke-dasharray="4 3"/>')
    for i, share in enumerate(shares):
        top = y_share(share)
        out.append(f'<rect x="{x_of(i) - slot * 0.35:.1f}" y="{top:.1f}" width="{slot * 0.7:.1f}" '
                   f'height="{TOP + plot_h - top:.1f}" fill="#8fb8e3"/>')
        out.append(f'<text x="{x_of(i):.1f}" y="{TOP + plot_h + 16}" text-anchor="middle">{levels[i]}</text>')
    points = [(x_of(i), y_length(v)) for i, v in enumerate(shortest) if v is not None]
    if len(points) > 1:
        path = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
        out.append(f'<polyline points="{path}" fill="none" stroke="#c4503d" stroke-width="2"/>')
    for i, v in enumerate(shortest):
        if v is None:
            # No 3-star stroke found at all: marked on the axis.
            out.append(f'<text x="{x_of(i):.1f}" y="{TOP + plot_h - 4}" text-anchor="middle" fill="#c4503d">×</text>')
        else:
            out.append(f'<circle cx="{x_of(i):.1f}" cy="{y_length(v):.1f}" r="3" fill="#c4503d"/>')
    out.append(f'<text x="{WIDTH / 2}" y="{HEIGHT - 14}" text-anchor="middle">level</text>')
    out.append(f'<text x="16" y="{TOP + plot_h / 2}" fill="#3d7fc4" transform="rotate(-90 16 {TOP + plot_h / 2})" '
               'text-anchor="middle">random strokes that win (bars)</text>')
    out.append(f'<text x="{WIDTH - 14}" y="{TOP + plot_h / 2}" fill="#c4503d" '
               f'transform="rotate(90 {WIDTH - 14} {TOP + plot_h / 2})" text-anchor="middle">'
               'shortest 3-star stroke, world units (line; × none found)</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def table_markdown(reports, sources):
    """A row a level: idea, drops, intent, 3-star routes found, shortest, random wins.

    sources: {level: LevelSource}. The intent reads "shortest >= L, random <= R"; a level without one shows "-".
    """
    rows = ["| level | idea | drops | intent: shortest, random | 3-star routes: grid, authored (variants at 3 stars) "
            "| shortest 3-star | random wins |", "|---|---|---|---|---|---|---|"]
    for level in sorted(reports):
        r, src = reports[level], sources[level]
        authored = r.get("authoredRoutes", [])
        good = [a for a in authored if a["won"] and a["stars"] >= 3]
        shares = [a["variantsThreeStar"] for a in good if a["variantsThreeStar"] is not None]
        routes = f"{len(r['threeStarRoutes'])}, {len(good)} of {len(authored)}"
        if shares:
            routes += " (" + ", ".join(f"{s:.0%}" for s in shares) + ")"
        shortest = r["shortestThreeStar"]
        intent = f"≥ {src.intent['shortest']:g}, ≤ {src.intent['random']:.0%}" if src.intent else "-"
        rows.append(f"| {level} | {src.idea} | {sum(b.count for b in src.water)} | {intent} | {routes} | "
                    f"{shortest if shortest is not None else '-'} | {r['randomWinShare']:.0%} |")
    return "\n".join(rows) + "\n"
