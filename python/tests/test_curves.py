import math

import numpy as np
import pytest

import vdw_thermo


def pressure(T, V):
    """The equation of state, in reduced variables."""
    return 8 * T / (3 * V - 1) - 3 / V**2


def test_the_spinodal_bounds_the_metastable_states():
    T = np.linspace(0.05, 0.995, 40)
    spinodal = vdw_thermo.spinodal(T)
    saturation = vdw_thermo.saturation(T=T)
    for side in (spinodal.liquid, spinodal.vapour):
        assert np.array_equal(side.T, T)
        # On the equation of state, and where (dP/dV)_T = 0: P is stationary in V.
        assert np.allclose(side.P, pressure(T, side.V), rtol=1e-12, atol=1e-12)
        for step in (1e-6, -1e-6):
            V = side.V * (1 + step)
            assert np.all(np.abs(pressure(T, V) - side.P) < 1e-9 * np.maximum(1, np.abs(side.P)))
    assert np.all(saturation.Vf < spinodal.liquid.V)
    assert np.all(spinodal.liquid.V < spinodal.vapour.V)
    assert np.all(spinodal.vapour.V < saturation.Vg)
    assert np.all((spinodal.liquid.P < saturation.P) & (saturation.P < spinodal.vapour.P))


def test_the_inversion_curve():
    T = np.linspace(0.75, 6.75, 61)
    P = vdw_thermo.inversion_pressure(T)
    assert np.array_equal(P, vdw_thermo.inversion(T).P)
    # Its closed form, within the few parts in 1e17 that the model's own
    # critical point differs from T = P = 1 by.
    assert np.allclose(P, 24 * np.sqrt(3 * T) - 12 * T - 27, rtol=0, atol=1e-13)
    assert vdw_thermo.inversion_pressure(3.0) == pytest.approx(9, abs=1e-14)
    points = vdw_thermo.inversion(T[1:-1])
    assert np.allclose(points.P, pressure(points.T, points.V), rtol=1e-12)


def test_the_boyle_curve():
    T = np.linspace(27 / 32, 27 / 8, 41)
    P = vdw_thermo.boyle_pressure(T)
    assert np.array_equal(P, vdw_thermo.boyle(T).P)
    assert np.all(P >= 0) and P.max() == pytest.approx(27 / 8, rel=1e-3)


@pytest.mark.parametrize("T", [0.005, -1.0, math.nan])
def test_outside_the_curves(T):
    spinodal = vdw_thermo.spinodal(T)
    assert all(math.isnan(v) for v in (spinodal.liquid.P, spinodal.vapour.V))
    assert math.isnan(vdw_thermo.inversion_pressure(T))
    assert math.isnan(vdw_thermo.boyle_pressure(T))
    assert isinstance(vdw_thermo.inversion_pressure(T), float)


def test_above_the_critical_temperature_the_spinodal_is_the_critical_point():
    spinodal = vdw_thermo.spinodal([1.0, 2.0])
    for side in (spinodal.liquid, spinodal.vapour):
        assert np.array_equal(side.P, [1, 1]) and np.array_equal(side.V, [1, 1])
