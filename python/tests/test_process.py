"""process(): the library's processes between two states, their paths and
their balances."""

import math

import pytest

import vdw_thermo

A = vdw_thermo.state(T=1.2, P=1.5)
B = vdw_thermo.state(T=0.9, P=0.3)


@pytest.mark.parametrize("kind,held,ends_at", [
    ("isentropic", "s", "P"),
    ("isenthalpic", "h", "P"),
    ("isothermal", "T", "P"),
    ("isobaric", "P", "T"),
    ("isochoric", "V", "T"),
])
def test_each_kind_holds_its_property_and_ends_at_b(kind, held, ends_at):
    path = vdw_thermo.process(kind, A, B, count=51)
    states = path.states
    assert len(states.T) == 51 and path.kind == kind
    # From A, holding its property, to B's pressure or temperature.
    assert states.T[0] == pytest.approx(A.T, rel=1e-12)
    assert states.P[0] == pytest.approx(A.P, rel=1e-12)
    assert max(abs(getattr(states, held) / getattr(A, held) - 1)) < 1e-9
    assert getattr(states, ends_at)[-1] == pytest.approx(getattr(B, ends_at), rel=1e-9)
    # The balance, from the path's own end states: du, dh, ds and the first
    # law, q - w = du.
    for name in ("u", "h", "s"):
        change = getattr(states, name)[-1] - getattr(states, name)[0]
        assert getattr(path, "d" + name) == pytest.approx(change, rel=1e-9, abs=1e-12)
    assert path.q - path.w == pytest.approx(path.du, rel=1e-9, abs=1e-12)
    if kind == "isentropic":
        assert path.q == 0
    if kind == "isochoric":
        assert path.w == 0
    if kind == "isobaric":
        assert path.q == pytest.approx(path.dh, rel=1e-12)


def test_a_path_through_the_dome_and_other_fluids():
    # Expanded at constant entropy from a supercritical state the fluid
    # condenses in part, and a heavier cv moves h and s but not P-V-T.
    path = vdw_thermo.process("isentropic", A, B)
    assert "two-phase" in set(path.states.phase) and 0 < path.states.x[-1] < 1
    heavy = vdw_thermo.Fluid(cv=3.0)
    other = vdw_thermo.process("isobaric", heavy.state(T=1.2, P=1.5), heavy.state(T=0.9, P=0.3),
                               fluid=heavy)
    same = vdw_thermo.process("isobaric", A, B)
    # (The isobar is stepped in h, so the points' T differ by rounding.)
    assert other.states.V[-1] == pytest.approx(same.states.V[-1], rel=1e-14)
    assert other.dh != pytest.approx(same.dh, rel=1e-3)


def test_what_has_no_path():
    metastable = vdw_thermo.state(T=0.9, P=0.6, branch="liquid")
    with pytest.raises(ValueError, match="^a process runs between two stable states$"):
        vdw_thermo.process("isothermal", metastable, B)
    with pytest.raises(ValueError, match="^unknown process 'adiabatic': choose isentropic, "
                                         "isenthalpic, isobaric, isothermal, isochoric$"):
        vdw_thermo.process("adiabatic", A, B)
    with pytest.raises(TypeError, match="a must be a State of one state"):
        vdw_thermo.process("isobaric", vdw_thermo.state(T=[1.2], P=[1.5]), B)
    assert math.isfinite(vdw_thermo.process("isothermal", A, B, count=2).q)
