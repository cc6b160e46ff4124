import math

import numpy as np
import pytest

import vdw_thermo


def same(a, b):
    """The same double, NaN included."""
    return a == b or (math.isnan(a) and math.isnan(b))


@pytest.mark.parametrize("by,given,fields", [
    ("temperature", "T", ["T", "P", "Vf", "Vg"]),
    ("pressure", "P", ["P", "T", "Vf", "Vg"]),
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
            assert getattr(got, name)[i] == row[name], (name, row)
    # One at a time, as floats: the same doubles again.
    one = vdw_thermo.saturation(**{given: float(values[7])})
    assert isinstance(one.P, float)
    assert [getattr(one, name) for name in fields] == [rows[7][name] for name in fields]


@pytest.mark.parametrize("given,value,expected", [
    ("T", 1.0, (1.0, 1.0, 1.0, 1.0)),
    ("T", 7.0, (1.0, 1.0, 1.0, 1.0)),
    ("P", math.inf, (1.0, 1.0, 1.0, 1.0)),
    ("T", 0.009, (math.nan,) * 4),
    ("T", -1.0, (math.nan,) * 4),
    ("P", 7e-146, (math.nan,) * 4),
    ("P", math.nan, (math.nan,) * 4),
])
def test_beyond_the_curve(given, value, expected):
    got = vdw_thermo.saturation(**{given: value})
    assert all(same(a, b) for a, b in zip((got.T, got.P, got.Vf, got.Vg), expected)), got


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
