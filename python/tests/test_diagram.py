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
    # The library's words for a value outside the bounds of its property.
    ({"isotherms": [0.001]}, "temperature 0.001 of the isotherms: T must be at least 0.01"),
    ({"isotherms": [2e6]}, "temperature 2e+06 of the isotherms: T must be at most 1e6"),
    ({"isobars": [0]}, "pressure 0 of the isobars: P must be positive"),
    ({"isobars": [0.5, 1e-150]}, "pressure 1e-150 of the isobars: P must be at least 7.17e-146, "
                                 "the saturation pressure at T = 0.01"),
    ({"isobars": [math.nan]}, "pressure nan of the isobars: a value is not a finite number"),
    ({"qualities": [1.5]}, "quality 1.5 of the qualities: x must lie between 0 and 1"),
    ({"isochores": [0.3]}, "volume 0.3 of the isochores: V must exceed 1/3"),
    ({"isenthalps": [math.inf]}, "enthalpy inf of the isenthalps: a value is not a finite number"),
])
def test_lines_outside_the_model(lines, message):
    with pytest.raises(ValueError) as raised:
        vdw_thermo.diagram("ts", **lines)
    assert str(raised.value) == message
    with pytest.raises(ValueError, match="unknown diagram 'xy': choose hs, ts, ph, pv, pt, zp"):
        vdw_thermo.diagram("xy")


def test_the_lowest_pressure_as_printed_is_a_line():
    # 7.17e-146 is how the reasons print the lowest pressure: typed back, it
    # draws the isobar there, as on the command line.
    curves = dict(vdw_thermo.diagram("ts", isobars=[7.17e-146], isotherms=[], qualities=[]))
    assert "isobar P=7.17274665592661e-146" in curves


def test_empty_lists_leave_the_lines_out():
    names = [curve for curve, _ in vdw_thermo.diagram("ts", isotherms=[], isobars=[], qualities=[],
                                                      isochores=[], isenthalps=[])]
    assert names == ["saturated liquid", "saturated vapour", "critical point", "spinodal liquid",
                     "spinodal vapour"]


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
