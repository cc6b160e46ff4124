"""Diagrams drawn with matplotlib: the curves of vdw_thermo.diagram, each
family in a colour of its own, each isoline labelled along its length where
no other label lies.

matplotlib is imported here only, so that the package works without it.
"""

import numpy as np

try:
    import matplotlib.pyplot as plt
    from matplotlib.colors import LinearSegmentedColormap
    from matplotlib.lines import Line2D
    from matplotlib.ticker import FuncFormatter, LogLocator, NullFormatter
    from matplotlib.patches import Patch
except ImportError as error:
    raise ImportError("vdw_thermo.plot needs matplotlib (apt-get install "
                      "python3-matplotlib)") from error

from . import _core

# Every family of curves: its name in the legend and how its lines look.
# No two families share a colour; isotherms run through shades of red, cold
# to hot, so that neighbours differ while the family stays one.
FAMILIES = {
    # The dome and the critical point over every other line, as the frame
    # the rest is read against.
    "saturation": ("saturated liquid and vapour", dict(color="black", linewidth=2.6, zorder=3)),
    "critical point": ("critical point", dict(color="black", marker="o", markersize=7,
                                              linestyle="none", zorder=4)),
    "quality": ("lines of constant quality x", dict(color="#777777", linewidth=0.9,
                                                    linestyle=(0, (2, 2)))),
    "isotherm": ("isotherms", dict(linewidth=1.5)),
    "isobar": ("isobars", dict(color="#2166ac", linewidth=1.3, linestyle=(0, (8, 4)))),
    "isochore": ("isochores", dict(color="#8c510a", linewidth=1.3, linestyle=(0, (6, 2, 1, 2)))),
    "isentrope": ("isentropes", dict(color="#01665e", linewidth=1.3,
                                     linestyle=(0, (6, 2, 1, 2)))),
    "isenthalp": ("isenthalps", dict(color="#c51b7d", linewidth=1.3,
                                     linestyle=(0, (6, 2, 1, 2)))),
    "spinodal": ("spinodals (limits of stability)", dict(color="#1b7837", linewidth=1.8,
                                                         linestyle=(0, (3, 2)))),
    "inversion": ("Joule-Thomson inversion curve", dict(color="#542788", linewidth=2.0)),
    "Boyle": ("Boyle curve", dict(color="#e08214", linewidth=2.0)),
    "loop": ("van der Waals loops, and the tie lines that cut them into equal areas",
             dict(linewidth=1.1, linestyle=(0, (4, 2)))),
}

# Shades of red for the isotherms, dark (cold) to bright (hot), each dark
# enough to read as a label on white.
ISOTHERM_SHADES = LinearSegmentedColormap.from_list("isotherms", ["#3b0008", "#a50f15", "#f03b20"])

# Where the lines reach far beyond what is read (the liquid spinodal down to
# P = -27, isochores up to P = 100; on Z-P every isotherm to P = 1e6), the
# range the program's plot script shows.
FIXED_RANGES = {"pt": ((0, 7), (-3, 10)), "zp": ((0, 10), (0, None))}

LABEL_FONT = 8

# Which end of a line its label is looked for from first, as the program's
# plot script labels it: the line's last point, but on Z-P an isotherm's
# high-pressure start (every isotherm ends at Z = 1 near zero pressure), and
# a quality line's cold start.
FROM_START = {("zp", "isotherm"), ("*", "quality")}


def family(curve):
    """The family a curve of the diagram belongs to, from its name."""
    first = curve.split()[0]
    if first == "saturated":
        return "saturation"
    if curve == "critical point":
        return curve
    if first == "tie":
        return "loop"
    return first


def value_of(curve):
    """An isoline's value as its name gives it: "T=0.9"."""
    return curve.split()[-1]


# The lists' curves, by the first word of their names: they are labelled.
LABELLED = {curve for _, curve, _, _ in _core.DIAGRAM_LISTS}


def isotherm_colours(curves):
    """A shade for each isotherm's value, cold to hot."""
    values = sorted({float(value_of(c)[2:]) for c, _ in curves if family(c) == "isotherm"})
    if len(values) == 1:
        return {values[0]: ISOTHERM_SHADES(0.5)}
    return {v: ISOTHERM_SHADES(i / (len(values) - 1)) for i, v in enumerate(values)}


def style_of(curve, shades):
    """The line style of a curve: its family's, in its isotherm's shade where
    it is one or a loop or tie line of one."""
    style = dict(FAMILIES[family(curve)][1])
    if family(curve) in ("isotherm", "loop"):
        style["color"] = shades[float(value_of(curve)[2:])]
    return style


def draw(name, info, curves, ax=None, labels=True, legend=True):
    title, (x_field, x_label, x_log), (y_field, y_label, y_log), _ = info
    if ax is None:
        _, ax = plt.subplots(figsize=(10, 7.5), layout="constrained")
    shades = isotherm_colours(curves)
    drawn = []
    saturation_P = {}
    for curve, points in curves:
        x, y = getattr(points, x_field), getattr(points, y_field)
        line, = ax.plot(x, y, **style_of(curve, shades))
        line.set_gid(curve)
        drawn.append((curve, line, x, y))
        if curve.startswith("tie line"):
            saturation_P[value_of(curve)] = points.P[0]
    # The areas between each loop and its tie line, equal above and below.
    for curve, points in curves:
        if curve.startswith("loop") and name == "pv" and value_of(curve) in saturation_P:
            P = saturation_P[value_of(curve)]
            ax.fill_between(points.V, points.P, P, where=points.P >= P, color="#f4b183",
                            alpha=0.45, linewidth=0, interpolate=True)
            ax.fill_between(points.V, points.P, P, where=points.P <= P, color="#9dc3e6",
                            alpha=0.45, linewidth=0, interpolate=True)
    for log, axis, scale in ((x_log, ax.xaxis, ax.set_xscale), (y_log, ax.yaxis, ax.set_yscale)):
        if log:
            scale("log")
            # Tics at 1, 2 and 5 times each power of ten, written as numbers.
            axis.set_major_locator(LogLocator(subs=(1, 2, 5)))
            axis.set_major_formatter(FuncFormatter(lambda value, _: f"{value:g}"))
            axis.set_minor_formatter(NullFormatter())
    ax.set_xlabel(x_label)
    ax.set_ylabel(y_label)
    ax.set_title(title + " of the van der Waals fluid, in reduced units")
    ax.grid(True, which="major", color="#e4e4e4", linewidth=0.8)
    ax.set_axisbelow(True)
    limits(ax, name, drawn)
    if name == "pt":
        ax.axhline(0, color="#909090", linewidth=0.8, zorder=0)
    if legend:
        add_legend(ax, curves)
    if labels:
        place_labels(ax, name, drawn)
    return ax


def limits(ax, name, drawn):
    """The program's fixed ranges where it has them; elsewhere the curves'
    extent, with a margin for the labels at their ends."""
    if name in FIXED_RANGES:
        (x0, x1), (y0, y1) = FIXED_RANGES[name]
        ax.set_xlim(x0, x1)
        ax.set_ylim(y0, y1)
        if y1 is None:
            ax.set_ylim(y0, top_within(drawn, x1) * 1.05)
        return
    ax.margins(0.03, 0.04)


def top_within(drawn, x_max):
    """The highest y of any curve at x up to x_max."""
    top = 1.0
    for _, _, x, y in drawn:
        inside = np.isfinite(x) & np.isfinite(y) & (x <= x_max)
        if inside.any():
            top = max(top, float(y[inside].max()))
    return top


def add_legend(ax, curves):
    """The families the diagram shows, named below it."""
    present = []
    for curve, _ in curves:
        kind = family(curve)
        if kind not in present:
            present.append(kind)
    handles = []
    for kind in present:
        label, style = FAMILIES[kind]
        style = dict(style)
        if kind in ("isotherm", "loop"):
            style["color"] = ISOTHERM_SHADES(0.5)
        handles.append(Line2D([], [], label=label, **style))
    if "loop" in present:
        handles.append(Patch(facecolor="#c8c8c8", label="the areas they cut off, equal above "
                                                        "and below"))
    # Below the diagram where the figure's layout makes room for it (the
    # figures plot() makes); on an Axes of the caller's, whose figure may
    # have none, inside it, where the labels then keep clear of it.
    engine = getattr(ax.figure, "get_layout_engine", lambda: None)()
    if engine is not None and type(engine).__name__ == "ConstrainedLayoutEngine":
        ax.legend(handles=handles, loc="upper center", bbox_to_anchor=(0.5, -0.09), ncol=2,
                  fontsize=9, frameon=False)
    else:
        ax.legend(handles=handles, loc="best", fontsize=8, framealpha=0.9)


def renderer_of(figure):
    """The figure's renderer, with its layout done, for the text extents."""
    figure.canvas.draw()
    get = getattr(figure.canvas, "get_renderer", None)
    return get() if get else figure._get_renderer()  # pylint: disable=protected-access


def place_labels(ax, name, drawn):
    """Each isoline's value, centred on a point of its line where its box
    lies inside the axes, clear of every label placed before it and of as
    few other lines as can be: the first free place from its preferred one
    (an end of the line, where the program's plot labels it), moving along
    the line."""
    figure = ax.figure
    renderer = renderer_of(figure)
    frame = ax.get_window_extent(renderer)
    to_screen = ax.transData.transform
    # Every line's points on the screen, to count what a label would hide.
    screen = []
    for curve, _, x, y in drawn:
        keep = np.isfinite(x) & np.isfinite(y)
        if keep.any():
            screen.append((curve, dense(to_screen(np.column_stack([x[keep], y[keep]])))))
    taken = []
    legend = ax.get_legend()
    if legend is not None:
        taken.append(legend.get_window_extent(renderer))
    critical = [c for c in drawn if c[0] == "critical point"]
    if critical and np.isfinite(critical[0][2]).all() and np.isfinite(critical[0][3]).all():
        _, line, x, y = critical[0]
        text = ax.annotate("critical point", (x[0], y[0]), xytext=(-8, 8),
                           textcoords="offset points", ha="right", va="bottom", fontsize=9,
                           annotation_clip=True)
        text.set_gid("label critical point")
        taken.append(text.get_window_extent(renderer))
    for curve, line, _, _ in drawn:
        if curve.split()[0] not in LABELLED:
            continue
        points = dict(screen).get(curve)
        if points is None:
            continue
        label = ax.text(0, 0, value_of(curve), fontsize=LABEL_FONT, color=line.get_color(),
                        ha="center", va="center", rotation_mode="anchor", zorder=5,
                        clip_on=True,
                        bbox=dict(boxstyle="round,pad=0.15", facecolor="white",
                                  edgecolor="none", alpha=0.9))
        label.set_gid("label " + curve)
        kind = family(curve)
        if (name, kind) in FROM_START or ("*", kind) in FROM_START:
            points = points[::-1]
        box = best_place(ax, label, points, curve, screen, taken, frame, renderer)
        if box is None:
            label.remove()
        else:
            taken.append(box)


def dense(points, spacing=2.0):
    """A line on the screen as points `spacing` pixels apart along it, so
    that a straight stretch counts under a label as much as a bent one."""
    if len(points) < 2:
        return points
    steps = np.hypot(*np.diff(points, axis=0).T)
    along = np.concatenate([[0.0], np.cumsum(steps)])
    where = np.linspace(0, along[-1], max(2, int(along[-1] / spacing)))
    return np.column_stack([np.interp(where, along, points[:, 0]),
                            np.interp(where, along, points[:, 1])])


def candidates(points, count=80, reach=12.0):
    """Places along a line on the screen, evenly by length from its far end
    back to its start, each with the line's direction there in degrees,
    upright (above -90, up to 90), over `reach` pixels either side."""
    steps = np.hypot(*np.diff(points, axis=0).T)
    along = np.concatenate([[0.0], np.cumsum(steps)])
    if along[-1] == 0:
        return [(points[0], 0.0)]
    where = np.linspace(along[-1], 0, count)

    def at(length):
        return np.column_stack([np.interp(length, along, points[:, 0]),
                                np.interp(length, along, points[:, 1])])

    spots = at(where)
    ahead = at(np.minimum(where + reach, along[-1])) - at(np.maximum(where - reach, 0))
    angles = np.degrees(np.arctan2(ahead[:, 1], ahead[:, 0]))
    angles = 90 - (90 - angles) % 180
    return list(zip(spots, angles))


# Room kept between two labels, in pixels.
GAP = 3.0


def best_place(ax, label, points, curve, screen, taken, frame, renderer):
    """Moves `label` to the best free place on its line, turned along it;
    its box there, or None where no place is free."""
    to_data = ax.transData.inverted().transform
    best = None
    for rank, (spot, angle) in enumerate(candidates(points)):
        if not frame.contains(*spot):
            continue
        label.set_position(to_data(spot))
        label.set_rotation(angle)
        box = label.get_window_extent(renderer)
        if not inside(box.padded(GAP), frame) or any(box.padded(GAP).overlaps(other)
                                                     for other in taken):
            continue
        # Lines under the label, and a little for leaving its preferred place.
        hidden = sum(int(np.count_nonzero(within(box, other)))
                     for name, other in screen if name != curve)
        cost = hidden + 0.05 * rank
        if best is None or cost < best[0]:
            best = (cost, spot, angle, box)
        if hidden == 0:
            break
    if best is None:
        return None
    label.set_position(to_data(best[1]))
    label.set_rotation(best[2])
    return best[3]


def inside(box, frame):
    return (box.x0 >= frame.x0 and box.x1 <= frame.x1 and box.y0 >= frame.y0
            and box.y1 <= frame.y1)


def within(box, points):
    return ((points[:, 0] >= box.x0) & (points[:, 0] <= box.x1) & (points[:, 1] >= box.y0)
            & (points[:, 1] <= box.y1))


def labels_of(ax):
    """The labels place_labels left on `ax`: Text artists by their gid."""
    return [t for t in ax.texts if (t.get_gid() or "").startswith("label ")]

