import math

import numpy as np
import pytest

import vdw_thermo


def same(a, b):
    """The same double, NaN included."""
    return a == b or (math.isnan(a) and math.isnan(b))


@pytest.mark.parametrize("by,given,fields", [
    ("temperature", "T", ["T", "P", "Vf", "Vg", "Zg", "hf", "hg", "sf", "sg"]),
    ("pressure", "P", ["P", "T", "Vf", "Vg", "Zg", "hf", "hg", "sf", "sg"]),
])
def test_the_table_s_doubles(program, by, given, fields):
    # From the lowest temperature (pressure) up to the critical point, in
    # steps that do not fall on round numbers.
    bounds = {"temperature": ("0.01", "1", "0.0137"), "pressure": ("1e-12", "1", "0.0173")}[by]
    rows = program.csv("table", "--by", by, "--from", bounds[0], "--to", bounds[1],
                       "--step", bounds[2])
    assert len(rows) > 50
    values = np.array([row[given] for row in rows])
    got = vdw_thermo.saturation(**{given: values})
    for i, row in enumerate(rows):
        for name in fields:
            # The table's Zg is ZC P Vg / T of its printed numbers, the
            # package's the vapour state's own: the same to rounding.
            if name == "Zg":
                assert got.Zg[i] == pytest.approx(row[name], rel=1e-14), row
            else:
                assert getattr(got, name)[i] == row[name], (name, row)
    # One at a time, as floats: the same doubles again.
    one = vdw_thermo.saturation(**{given: float(values[7])})
    assert isinstance(one.P, float)
    assert [getattr(one, name) for name in fields[:4]] == [rows[7][name] for name in fields[:4]]


def test_the_saturated_phases_energies():
    # Against the definitions, from the same record: u = h - ZC P V and
    # g = h - T s on each side, and the phases' Gibbs energies equal (to the
    # rounding of h and T s, which are about 5 here); cv moves h, s, u and g
    # but not T, P or the volumes.
    ZC = 3 / 8
    T = np.array([0.3, 0.6, 0.9, 0.99])
    for fluid in (vdw_thermo.default_fluid, vdw_thermo.Fluid(cv=2.5)):
        got = vdw_thermo.saturation(T=T, fluid=fluid)
        for side, V in (("f", got.Vf), ("g", got.Vg)):
            h, s = getattr(got, "h" + side), getattr(got, "s" + side)
            assert np.allclose(getattr(got, "u" + side), h - ZC * got.P * V, rtol=0, atol=1e-14)
            assert np.allclose(getattr(got, "g" + side), h - T * s, rtol=0, atol=1e-14)
            assert np.allclose(getattr(got, "Z" + side), ZC * got.P * V / T, rtol=1e-14, atol=0)
        assert np.allclose(got.gf, got.gg, rtol=0, atol=1e-13)
    cold = vdw_thermo.saturation(T=0.7, fluid=vdw_thermo.Fluid(cv=2.5))
    assert cold.P == vdw_thermo.saturation(T=0.7).P and cold.hg != vdw_thermo.saturation(T=0.7).hg


# Values off the curve, with the library's words: as strict as state().
OFF_THE_CURVE = [
    ("T", 1.01, "no two phases at or above the critical temperature, T = 1"),
    ("T", 7.0, "no two phases at or above the critical temperature, T = 1"),
    ("T", 0.009, "T must be at least 0.01"),
    ("T", -1.0, "T must be at least 0.01"),
    ("T", math.nan, "T is not a finite number"),
    ("P", 1.5, "no two phases at or above the critical pressure, P = 1"),
    ("P", math.inf, "P is not a finite number"),
    ("P", 0.0, "P must be positive"),
    ("P", 7e-146, "P must be at least 7.17e-146, the saturation pressure at T = 0.01"),
]


@pytest.mark.parametrize("given,value,reason", OFF_THE_CURVE)
def test_off_the_curve(given, value, reason):
    with pytest.raises(vdw_thermo.NoStateError) as raised:
        vdw_thermo.saturation(**{given: value})
    assert raised.value.reason == reason
    assert str(raised.value) == f"no saturation state with {given}={value!r}: {reason}"
    # In an array, NaN in every field of that element and the reason.
    got = vdw_thermo.saturation(**{given: [0.5, value]})
    assert list(got.problem) == ["", reason]
    for name in vdw_thermo.Saturation.fields():
        assert not math.isnan(getattr(got, name)[0]) and math.isnan(getattr(got, name)[1]), name


def test_the_curve_s_ends():
    # The critical point closes the curve, and the lowest pressure as the
    # reasons print it, typed back, is the lowest one.
    top = vdw_thermo.saturation(T=1.0)
    assert (top.T, top.P, top.Vf, top.Vg) == (1.0, 1.0, 1.0, 1.0)
    assert top.hf == top.hg and top.sf == top.sg
    assert vdw_thermo.saturation(P=1.0).Vg == 1.0
    assert vdw_thermo.saturation(P=7.17e-146).T == 0.01


def test_arrays_keep_their_shape():
    T = np.linspace(0.3, 0.95, 12).reshape(3, 4)
    got = vdw_thermo.saturation(T=T)
    for name in vdw_thermo.Saturation.fields():
        value = getattr(got, name)
        assert isinstance(value, np.ndarray) and value.dtype == np.float64
        assert value.shape == (3, 4)
    assert got.P[2, 1] == vdw_thermo.saturation(T=T[2, 1]).P
    # A list, a strided view and a 0-d array are arrays too.
    assert vdw_thermo.saturation(T=[0.5, 0.6]).Vg.shape == (2,)
    assert np.array_equal(vdw_thermo.saturation(T=T[:, ::2]).P, got.P[:, ::2])
    assert vdw_thermo.saturation(T=np.array(0.5)).P.shape == ()
    assert vdw_thermo.saturation(T=np.empty(0)).P.shape == (0,)


def test_it_is_given_one_of_T_and_P():
    for wrong in ({}, {"T": 0.5, "P": 0.1}):
        with pytest.raises(TypeError, match="give one of T= or P="):
            vdw_thermo.saturation(**wrong)
