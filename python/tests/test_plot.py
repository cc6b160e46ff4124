"""plot(): every diagram with every list it draws, labels that never pile
up, a colour for each family, the library's axes."""

import itertools

import pytest

import vdw_thermo

matplotlib = pytest.importorskip("matplotlib")
matplotlib.use("Agg")
import matplotlib.colors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402

# Each diagram with its own lines and every list it draws beyond them.
EXTRA = {
    "hs": {},
    "ts": {"isochores": [0.6, 1, 3], "isenthalps": [1, 3, 5]},
    "ph": {"isentropes": [2, 3, 4, 5]},
    "pv": {"isobars": [0.3, 0.8, 2]},
    "pt": {"isochores": [0.5, 0.75, 1, 2, 5, 10]},
    "zp": {"isotherms": [0.8, 0.9, 1, 1.1, 1.2, 1.5, 2, 3, 5]},
}


@pytest.fixture(params=list(EXTRA), scope="module")
def drawn(request):
    """(name, the lines asked for, the Axes, the curves' names)."""
    name = request.param
    ax = vdw_thermo.plot(name, **EXTRA[name])
    ax.figure.canvas.draw()
    yield name, ax, [curve for curve, _ in vdw_thermo.diagram(name, **EXTRA[name])]
    plt.close(ax.figure)


def labels(ax):
    return [text for text in ax.texts if (text.get_gid() or "").startswith("label ")]


def test_every_curve_is_drawn_and_every_isoline_named(drawn):
    name, ax, curves = drawn
    lines = {line.get_gid(): line for line in ax.lines if line.get_gid()}
    assert list(lines) == curves
    isolines = [c for c in curves if c.split()[0] in
                ("isotherm", "isobar", "quality", "isochore", "isentrope", "isenthalp")]
    assert len(isolines) >= 5
    named = {text.get_gid()[len("label "):]: text.get_text() for text in labels(ax)}
    for curve in isolines:
        assert named.get(curve) == curve.split()[-1], curve
    assert named.get("critical point") == "critical point"


def test_no_two_labels_overlap(drawn):
    # The extents matplotlib reports for the text as drawn, turned boxes
    # included; and each one inside the axes, where it is not clipped.
    _, ax, _ = drawn
    renderer = ax.figure.canvas.get_renderer()
    frame = ax.get_window_extent(renderer)
    boxes = [(text.get_text(), text.get_window_extent(renderer)) for text in labels(ax)]
    for (a, box_a), (b, box_b) in itertools.combinations(boxes, 2):
        assert not box_a.overlaps(box_b), (a, b)
    for text, box in boxes:
        assert frame.x0 <= box.x0 and box.x1 <= frame.x1, text
        assert frame.y0 <= box.y0 and box.y1 <= frame.y1, text


def family(curve):
    """A family as a reader tells it: a loop and its tie line are its
    isotherm's, the two saturated sides one curve."""
    first = curve.split()[0]
    return {"loop": "isotherm", "tie": "isotherm", "saturated": "saturation",
            "critical": "saturation"}.get(first, first)


def test_each_family_has_colours_of_its_own(drawn):
    _, ax, _ = drawn
    colours = {}
    for line in ax.lines:
        if line.get_gid():
            colour = matplotlib.colors.to_hex(line.get_color())
            colours.setdefault(family(line.get_gid()), set()).add(colour)
    for (a, these), (b, those) in itertools.combinations(colours.items(), 2):
        assert not these & those, (a, b, these & those)
    # Neighbouring isotherms differ too, and each loop wears its isotherm's.
    isotherms = {line.get_gid().split()[-1]: matplotlib.colors.to_hex(line.get_color())
                 for line in ax.lines if (line.get_gid() or "").startswith("isotherm ")}
    assert len(set(isotherms.values())) == len(isotherms)
    for line in ax.lines:
        if (line.get_gid() or "").startswith(("loop ", "tie line ")):
            assert matplotlib.colors.to_hex(line.get_color()) == isotherms[
                line.get_gid().split()[-1]]


def test_the_library_s_axes(drawn):
    name, ax, _ = drawn
    _, x, y, _ = vdw_thermo.diagrams()[name]
    assert (ax.get_xlabel(), ax.get_xscale()) == (x[1], "log" if x[2] else "linear")
    assert (ax.get_ylabel(), ax.get_yscale()) == (y[1], "log" if y[2] else "linear")
    if name == "pt":
        # As the program's plot script draws it: linear P, the liquid
        # spinodal's tension and the inversion curve's top in view.
        assert ax.get_ylim() == (-3, 10) and ax.get_xlim() == (0, 7)


def test_plot_takes_an_axes_and_every_list():
    fig, ax = plt.subplots()
    assert vdw_thermo.plot("ts", ax=ax, isotherms=[0.8], isobars=[], qualities=[0.5],
                           isochores=[1], isenthalps=[2], labels=False, legend=False) is ax
    assert not labels(ax) and ax.get_legend() is None
    plt.close(fig)
    with pytest.raises(ValueError, match="^isentropes are drawn on the ph diagram, not on hs$"):
        vdw_thermo.plot("hs", isentropes=[3])
    for name in vdw_thermo.diagrams():
        assert f'"{name}"' in vdw_thermo.plot.__doc__


@pytest.mark.parametrize("name,size", [("ph", (8, 6)), ("pv", (6, 4.5)), ("ts", (5, 5))])
def test_on_an_axes_of_the_caller_s_the_legend_stays_in_view(name, size):
    # A figure without a layout that makes room below: the legend goes
    # inside the axes, and the labels keep clear of it.
    fig, ax = plt.subplots(figsize=size)
    vdw_thermo.plot(name, ax=ax)
    fig.canvas.draw()
    renderer = fig.canvas.get_renderer()
    frame = ax.get_window_extent(renderer)
    legend = ax.get_legend().get_window_extent(renderer)
    assert frame.x0 <= legend.x0 and legend.x1 <= frame.x1
    assert frame.y0 <= legend.y0 and legend.y1 <= frame.y1
    assert labels(ax)
    for text in labels(ax):
        assert not text.get_window_extent(renderer).overlaps(legend), text.get_text()
    plt.close(fig)
