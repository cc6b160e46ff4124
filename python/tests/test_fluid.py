import concurrent.futures
import math

import numpy as np
import pytest

import vdw_thermo
from vdw_thermo import Fluid

FIELDS = ["T", "P", "V", "h", "s", "x"]


def test_the_default_fluid_is_the_program_s():
    assert vdw_thermo.default_fluid == Fluid(cv=1.5)
    assert Fluid().h0 == 0 and Fluid().s0 == 0


@pytest.mark.parametrize("cv", [1.5, 2.5, 3.7, 0.75])
def test_every_fluid_s_datum_is_zero(cv):
    # The saturated liquid at T = 0.5 has h = s = +0.0 exactly, whatever cv.
    Vf = vdw_thermo.saturation(T=0.5).Vf
    for liquid in [Fluid(cv=cv).state(T=0.5, x=0), Fluid(cv=cv).state(T=0.5, V=Vf)]:
        for value in (liquid.h, liquid.s, liquid.g):
            assert value == 0 and math.copysign(1, value) == 1


@pytest.mark.parametrize("cv", [2.5, 3.0, 0.75])
def test_a_fluid_s_states_are_state_cv_s(program, cv):
    # The obvious spelling on each surface: Fluid(cv=...) and `state --cv`.
    fluid = Fluid(cv=cv)
    for given in [("T=0.8", "P=0.1"), ("P=0.3", "s=2"), ("h=3", "s=4"), ("T=0.9", "x=0.4")]:
        want = program.state(*given, cv=cv)
        got = fluid.state(**{g.split("=")[0]: float(g.split("=")[1]) for g in given})
        for field in FIELDS:
            value = getattr(got, field)
            assert value == want[field] or (math.isnan(value) and want[field] is None), (given, field)


def test_cv_moves_h_and_s_as_the_ideal_gas_says():
    # Measured from the datum, at T = 0.5, only the ideal-gas terms depend on
    # cv: cv (T - 0.5) and cv ln(T / 0.5).
    a = Fluid(cv=1.5).state(T=0.8, P=0.1)
    b = Fluid(cv=2.5).state(T=0.8, P=0.1)
    assert (a.T, a.P, a.V) == (b.T, b.P, b.V)
    assert math.isclose(b.h - a.h, 0.8 - 0.5, rel_tol=1e-13)
    assert math.isclose(b.s - a.s, math.log(0.8 / 0.5), rel_tol=1e-13)


def test_with_reference():
    fluid = Fluid(cv=2.5).with_reference(T=1.2, V=3.0)
    assert fluid.cv == 2.5
    at = fluid.state(T=1.2, V=3.0)
    assert abs(at.h) < 1e-14 and abs(at.s) < 1e-14
    # Its own offsets play no part; a value, equal to an equal one.
    assert Fluid(cv=2.5, h0=7.0, s0=-3.0).with_reference(1.2, 3.0) == fluid
    assert hash(fluid) == hash(Fluid(cv=2.5, h0=fluid.h0, s0=fluid.s0))
    with pytest.raises(AttributeError):
        fluid.cv = 3.0
    for T, V in [(1.2, 0.3), (0.0, 3.0), (math.nan, 3.0), (0.5, 0.6)]:
        with pytest.raises(ValueError, match="no reference state"):
            Fluid().with_reference(T=T, V=V)


@pytest.mark.parametrize("fields", [{"cv": 0}, {"cv": -1.5}, {"cv": math.inf}, {"h0": math.nan}])
def test_a_fluid_that_is_none(fields):
    with pytest.raises(ValueError, match="cv must be a positive number"):
        Fluid(**fields)


def test_two_fluids_in_threads():
    # The array loops run without the GIL, each with its own fluid.
    T, P = np.meshgrid(np.linspace(0.5, 2, 300), np.linspace(0.01, 2, 300))
    fluids = [Fluid(cv=1.5), Fluid(cv=2.5)] * 4
    alone = [f.state(T=T, P=P).h for f in fluids[:2]]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        together = list(pool.map(lambda f: f.state(T=T, P=P).h, fluids))
    for i, h in enumerate(together):
        assert np.array_equal(h, alone[i % 2], equal_nan=True)
