"""Every property, every pair, branches, the saturated phases and the
derivatives, against the vdw-thermo program's own doubles."""

import math

import numpy as np
import pytest

import vdw_thermo

FIELDS = vdw_thermo.State.fields()


def same(value, want):
    """The program's number (None where it has none) and the package's float."""
    return value == want or (want is None and math.isnan(value))


def assert_is(got, want, where):
    for field in FIELDS:
        value = getattr(got, field)
        assert isinstance(value, float), (where, field)
        assert same(value, want[field]), (where, field, value, want[field])
    assert got.phase == want["phase"], where


# Pairs the program once refused, a metastable state on each branch, and
# pairs with several states: the program prints a JSON array for those.
CASES = [
    ("T=0.9", "s=3", None),
    ("P=0.5", "V=2", None),
    ("V=2", "x=0.5", None),
    ("T=0.9", "P=0.6", "liquid"),
    ("T=0.9", "P=0.7", "vapour"),
    ("P=0.7", "V=1.9", "vapour"),
    ("T=0.9", "u=1", None),
    ("T=0.9", "h=2", None),
    ("V=0.8", "x=0.05", None),
    ("u=1", "h=1.5", None),
    ("h=2", "x=0.5", None),
]


@pytest.mark.parametrize("first,second,branch", CASES, ids=[f"{c[0]} {c[1]} {c[2] or ''}" for c in CASES])
def test_every_property_as_the_program_prints_it(program, first, second, branch):
    extra = ["--branch", branch] if branch else []
    want = program.state(first, second, *extra)
    want = want if isinstance(want, list) else [want]
    given = {pair.split("=")[0]: float(pair.split("=")[1]) for pair in (first, second)}
    found = vdw_thermo.states(branch=branch, **given)
    assert len(found) == len(want)
    for k, (got, expected) in enumerate(zip(found, want)):
        assert_is(got, expected, (given, k))
        assert got.count == len(want)
        if got.phase == "two-phase":
            assert_is(got.liquid, expected["saturated_liquid"], "saturated liquid")
            assert_is(got.vapour, expected["saturated_vapour"], "saturated vapour")
    # state() is the first of them.
    assert_is(vdw_thermo.state(branch=branch, **given), want[0], "first")


def test_arrays_with_a_branch_give_the_scalars_doubles():
    T = np.array([[0.85], [0.9]])
    P = np.array([0.55, 0.6, 0.95, 0.2])
    for branch in ("liquid", "vapour", None):
        states = vdw_thermo.state(T=T, P=P, branch=branch)
        assert states.count.shape == states.phase.shape == states.problem.shape == (2, 4)
        for i, j in np.ndindex(2, 4):
            try:
                one = vdw_thermo.state(T=T[i, 0], P=P[j], branch=branch)
            except vdw_thermo.NoStateError as error:
                assert states.problem[i, j] == error.reason and states.count[i, j] == 0
                assert all(math.isnan(getattr(states, f)[i, j]) for f in FIELDS)
                continue
            assert [getattr(states, f)[i, j] for f in FIELDS] == \
                   pytest.approx([getattr(one, f) for f in FIELDS], rel=0, abs=0, nan_ok=True)
            assert states.phase[i, j] == one.phase and states.problem[i, j] == ""
    metastable = vdw_thermo.state(T=0.9, P=[0.6, 0.5], branch="liquid")
    assert list(metastable.phase) == ["metastable liquid", "metastable liquid"]
    # Several states: the first of each element, and how many there are.
    several = vdw_thermo.state(T=0.9, h=[2.0, 5.0])
    assert list(several.count) == [2, 1]
    assert several.V[0] == vdw_thermo.states(T=0.9, h=2.0)[0].V
    with pytest.raises(TypeError, match="states\\(\\) takes scalars"):
        vdw_thermo.states(T=[0.9], h=2.0)


# A reason for each new way a pair gives no state; the words are the
# program's, given by the function both call.
NEW_NO_STATE = [
    (("T=0.9", "V=1"), "vapour"),
    (("T=0.9", "P=0.3"), "liquid"),
    (("T=0.9", "h=-40"), None),
]


def test_no_state_gives_the_program_s_reason(program):
    reasons = []
    for (first, second), branch in NEW_NO_STATE:
        extra = ["--branch", branch] if branch else []
        given = {pair.split("=")[0]: float(pair.split("=")[1]) for pair in (first, second)}
        done = program.run("state", first, second, *extra, status=2)
        reason = done.stderr.split(f"{first} and {second}: ", 1)[1].split("\n")[0]
        with pytest.raises(vdw_thermo.NoStateError) as raised:
            vdw_thermo.state(branch=branch, **given)
        assert raised.value.reason == reason, given
        array = vdw_thermo.state(branch=branch, **{k: [v, v] for k, v in given.items()})
        assert list(array.problem) == [reason, reason]
        reasons.append(reason)
    assert len(set(reasons)) == len(reasons)
    # The command line refuses a branch it cannot take as a usage error; the
    # library's reason for it.
    with pytest.raises(vdw_thermo.NoStateError,
                       match="^no state with V=2 and x=0.5: no branch for V and x$"):
        vdw_thermo.state(V=2, x=0.5, branch="liquid")
    with pytest.raises(ValueError, match="invalid branch 'gas'"):
        vdw_thermo.state(T=0.9, P=0.6, branch="gas")


def test_derivatives_and_the_properties_agree():
    for given in ({"T": 0.95, "P": 0.8}, {"T": 0.9, "P": 0.6, "branch": "liquid"},
                  {"T": 1.5, "V": 0.6}):
        state = vdw_thermo.state(**given)
        V = state.V
        assert state.derivative("V", "T", "P") / V == pytest.approx(state.alpha_P, rel=1e-12)
        assert -state.derivative("V", "P", "T") / V == pytest.approx(state.kappa_T, rel=1e-12)
        assert state.derivative("T", "P", "h") == pytest.approx(state.mu_JT, rel=1e-12)
        assert state.derivative("h", "T", "P") == pytest.approx(state.cp, rel=1e-12)
    two_phase = vdw_thermo.state(T=0.9, x=[0.2, 0.5])
    assert np.isnan(two_phase.derivative("V", "T", "P")).all()
    assert np.isnan(vdw_thermo.state(T=0.95, P=0.8).derivative("V", "T", "T"))
    with pytest.raises(ValueError, match="no derivative of, by or at constant 'x'"):
        vdw_thermo.state(T=0.95, P=0.8).derivative("x", "T", "P")
    one_phase = vdw_thermo.state(T=0.95, P=0.8)
    assert math.isnan(one_phase.liquid.V) and one_phase.liquid.phase == ""


def test_second_virial_coefficient_and_the_pairs():
    # B2 = 1/3 - 9/(8 T) in units of Vc; zero at the Boyle temperature.
    B2 = vdw_thermo.second_virial_coefficient([1.0, 27 / 8, 0.0])
    assert B2[0] == pytest.approx(1 / 3 - 9 / 8, rel=1e-15)
    assert abs(B2[1]) < 1e-15 and math.isnan(B2[2])
    assert isinstance(vdw_thermo.second_virial_coefficient(2.0), float)
    table = vdw_thermo.pairs()
    assert len(table) == 21 and len({pair for pair, *_ in table}) == 21
    assert ("Th", True, 2, "isotherm") in table
    # Every pair of the table is taken, in either order.
    state = vdw_thermo.state(T=0.9, x=0.4)
    for pair, *_ in table:
        if pair == "TP":
            continue
        found = vdw_thermo.states(**{pair[1]: getattr(state, pair[1]), pair[0]: getattr(state, pair[0])})
        assert any(math.isclose(s.V, state.V, rel_tol=1e-9) for s in found), pair
