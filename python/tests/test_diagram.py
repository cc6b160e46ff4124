import math
import subprocess
import sys

import numpy as np
import pytest

import vdw_thermo

FIELDS = ["T", "P", "V", "h", "s", "x"]


def program_curves(program, *args):
    """The curves of `chart --diagram ... -o -`: [(name, rows of floats or None)]."""
    curves = []
    for line in program.run("chart", *args, "-o", "-").stdout.splitlines()[1:]:
        if line.startswith("# "):
            curves.append((line[2:], []))
        elif line:
            curves[-1][1].append([float(v) if v else None for v in line.split(",")])
    return curves


@pytest.mark.parametrize("args,lines", [
    (["--diagram", "ts"], {}),
    (["--diagram", "pv", "--isotherms", "0.7,0.95,1.3"], {"isotherms": [0.7, 0.95, 1.3]}),
    (["--diagram", "ph", "--isobars", "1e-5,0.3", "--qualities", "0.5"],
     {"isobars": [1e-5, 0.3], "qualities": [0.5]}),
    (["--diagram", "hs", "--isotherms", "0.02,2"], {"isotherms": [0.02, 2]}),
    (["--diagram", "pt", "--isochores", "0.5,2"], {"isochores": [0.5, 2]}),
    (["--diagram", "zp", "--isotherms", "1.2,2"], {"isotherms": [1.2, 2]}),
    (["--diagram", "ts", "--isochores", "1", "--isenthalps", "2"],
     {"isochores": [1], "isenthalps": [2]}),
    (["--diagram", "ph", "--isentropes", "-1,3"], {"isentropes": [-1, 3]}),
])
def test_the_program_s_curves(program, args, lines):
    name = args[1]
    expected = program_curves(program, *args)
    got = vdw_thermo.diagram(name, **lines)
    assert [curve for curve, _ in got] == [curve for curve, _ in expected]
    # The chart's Z is P V / (ZC T) of the printed state, the package's the
    # state's own: the same to rounding.
    columns = FIELDS + ["Z"] if name == "zp" else FIELDS
    for (curve, points), (_, rows) in zip(got, expected):
        for f, field in enumerate(columns):
            column = getattr(points, field)
            assert column.shape == (len(rows),)
            want = np.array([math.nan if row[f] is None else row[f] for row in rows])
            if field == "Z":
                assert np.allclose(column, want, rtol=1e-14, atol=0), curve
            else:
                assert np.array_equal(column, want, equal_nan=True), (curve, field)


@pytest.mark.parametrize("lines,message", [
    ({"isotherms": [0.001]}, "invalid temperature 0.001: the model's states start at T = 0.01"),
    ({"isotherms": [2e6]}, "invalid temperature 2000000.0: the model's states end at T = 1e6"),
    ({"isobars": [0]}, "invalid pressure 0.0: it must be positive"),
    ({"isobars": [0.5, 1e-150]}, "invalid pressure 1e-150: the model's states start at "
                                 "P = 7.17e-146, the saturation pressure at T = 0.01"),
    ({"isobars": [2e6]}, "invalid pressure 2000000.0: the model's states end at P = 1e6"),
    ({"isobars": [math.nan]}, "invalid pressure nan: it must be a finite number"),
    ({"qualities": [1.5]}, "invalid quality 1.5: it must lie between 0 and 1"),
    ({"isochores": [0.3]}, "invalid volume 0.3: it must exceed 1/3"),
])
def test_lines_outside_the_model(lines, message):
    with pytest.raises(ValueError, match="^" + message.replace(".", r"\.") + "$"):
        vdw_thermo.diagram("ts", **lines)
    with pytest.raises(ValueError, match="unknown diagram 'xy'"):
        vdw_thermo.diagram("xy")


def test_empty_lists_leave_the_lines_out():
    names = [curve for curve, _ in vdw_thermo.diagram("ts", isotherms=[], isobars=[], qualities=[],
                                                      isochores=[], isenthalps=[])]
    assert names == ["saturated liquid", "saturated vapour", "critical point", "spinodal liquid",
                     "spinodal vapour"]


def test_plot_draws_each_curve():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    for name in ["hs", "ts", "ph", "pv"]:
        fig, ax = plt.subplots()
        assert vdw_thermo.plot(name, ax=ax, isotherms=[0.8, 1.2]) is ax
        assert len(ax.lines) == len(vdw_thermo.diagram(name, isotherms=[0.8, 1.2]))
        plt.close(fig)


def test_the_package_imports_without_matplotlib():
    code = """
import sys
sys.modules["matplotlib"] = None  # as if it were not installed
import vdw_thermo
print(vdw_thermo.state(T=0.95, P=0.8).s)
try:
    vdw_thermo.plot("ts")
except ImportError as error:
    print(error)
"""
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    assert done.stdout.splitlines() == [
        repr(vdw_thermo.state(T=0.95, P=0.8).s),
        "vdw_thermo.plot needs matplotlib (apt-get install python3-matplotlib)"]


def test_every_point_of_the_phase_diagram_is_a_true_state():
    # The spinodals, the inversion and Boyle curves and the isochores carry
    # whole states: metastable on the metastable branches, two-phase only in
    # the dome with its x, and the top of the inversion curve supercritical
    # with mu_JT = 0.
    curves = dict(vdw_thermo.diagram("pt", isochores=[0.45, 1, 4]))
    for name, points in curves.items():
        phases = set(points.phase)
        assert "two-phase" not in phases or name.startswith(("saturated", "isochore")), name
        one_phase = points.phase != "two-phase"
        for field in ("u", "g", "a", "Z", "cv", "cp", "w", "kappa_T", "alpha_P", "mu_JT"):
            values = getattr(points, field)[one_phase]
            assert not np.isnan(values).any(), (name, field)
        two = points.phase == "two-phase"
        assert not np.isnan(points.x[two]).any(), name
    assert set(curves["spinodal liquid"].phase) <= {"metastable liquid", "supercritical"}
    assert set(curves["spinodal vapour"].phase) <= {"metastable vapour", "supercritical"}
    assert (curves["spinodal liquid"].cp[curves["spinodal liquid"].T < 1] == math.inf).all()
    inversion = curves["inversion curve"]
    top = inversion.T == 3
    assert top.sum() == 1
    assert inversion.phase[top][0] == "supercritical"
    assert inversion.P[top][0] == pytest.approx(9, rel=1e-14)
    assert abs(inversion.mu_JT).max() < 1e-15
    # Each point as state() gives it on its branch, here the Boyle curve's.
    boyle = curves["Boyle curve"]
    for T, V, phase, h in zip(boyle.T, boyle.V, boyle.phase, boyle.h):
        branch = "liquid" if phase.endswith("liquid") else None
        assert vdw_thermo.state(T=T, V=V, branch=branch).phase == phase
        assert vdw_thermo.state(T=T, V=V, branch=branch).h == pytest.approx(h, rel=1e-12, abs=1e-12)


def test_the_loops_run_through_the_unstable_states():
    loop = dict(vdw_thermo.diagram("pv", isotherms=[0.9]))["loop T=0.9"]
    assert loop.phase[0] == "two-phase" and loop.x[0] == 0
    assert loop.phase[-1] == "two-phase" and loop.x[-1] == 1
    middle = loop.phase == "unstable"
    assert middle.any()
    assert np.isnan(loop.cp[middle]).all() and np.isnan(loop.mu_JT[middle]).all()
    assert not np.isnan(loop.h[middle]).any()
    assert {"metastable liquid", "metastable vapour"} <= set(loop.phase)


def test_a_list_the_diagram_does_not_draw_is_refused():
    # As `chart --diagram hs --isochores 1` refuses it.
    with pytest.raises(ValueError, match="^isochores are drawn on the ts or pt diagram, not on hs$"):
        vdw_thermo.diagram("hs", isochores=[1])
