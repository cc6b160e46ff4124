"""A state found again from any pair of its own properties comes back.

The states are drawn where every pair fixes them well (the model's header
names the places where one does not: a cold liquid's V fixes P only to its
rounding, and near zero pressure (h, s) hardly fixes T); there each pair
gives the state back to 1e-9 relative.
"""

import math

from hypothesis import given, settings, strategies as st

import vdw_thermo

FIELDS = ["T", "P", "V", "h", "s"]
PAIRS = ["TP", "TV", "Tx", "Px", "Ph", "Ps", "hs"]


def close(a, b):
    return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-9)


def comes_back(state):
    values = state.asdict()
    two_phase = state.phase == "two-phase"
    tried = 0
    for pair in PAIRS:
        if ("x" in pair and not two_phase) or (pair == "TP" and two_phase):
            continue
        again = vdw_thermo.state(**{name: values[name] for name in pair})
        for field in FIELDS:
            assert close(getattr(again, field), values[field]), (pair, field, state, again)
        # Next to the saturated liquid or vapour (x = 0 or 1), within what
        # the pair fixes of x, it may find the one phase.
        edge = "liquid" if state.x < 1e-9 else "vapour" if state.x > 1 - 1e-9 else None
        assert again.phase in (state.phase, edge), (pair, state, again)
        tried += 1
    assert tried == (6 if two_phase else 5)


@settings(max_examples=150, deadline=None, derandomize=True)
@given(T=st.floats(0.3, 20.0), P=st.floats(1e-3, 50.0))
def test_one_phase(T, P):
    if T < 1 and math.isclose(P, vdw_thermo.saturation(T=T).P, rel_tol=1e-6):
        return  # on the saturation line: (T, P) is no state there
    comes_back(vdw_thermo.state(T=T, P=P))


@settings(max_examples=100, deadline=None, derandomize=True)
@given(T=st.floats(0.3, 0.99), x=st.floats(0.0, 1.0))
def test_two_phase(T, x):
    comes_back(vdw_thermo.state(T=T, x=x))


def is_among(state, found):
    # T and V fix the state; a liquid's P (and so h) follows from them only
    # to the liquid's stiffness, which the pairs through u and s amplify.
    return any(close(s.T, state.T) and close(s.V, state.V) for s in found)


def every_pair_finds_it(state, branch=None):
    """Each of the 21 pairs that fixes `state` lists it among its states
    (pairs with several states give them all)."""
    two_phase = state.phase == "two-phase"
    tried = 0
    for pair, branches, _, _ in vdw_thermo.pairs():
        if ("x" in pair and not two_phase) or (pair == "TP" and two_phase):
            continue
        found = vdw_thermo.states(branch=branch if branches else None,
                                  **{name: getattr(state, name) for name in pair})
        assert is_among(state, found), (pair, state, found)
        tried += 1
    assert tried == (20 if two_phase else 15)


@settings(max_examples=60, deadline=None, derandomize=True)
@given(T=st.floats(0.3, 20.0), P=st.floats(1e-3, 50.0))
def test_one_phase_from_every_pair(T, P):
    if T < 1 and math.isclose(P, vdw_thermo.saturation(T=T).P, rel_tol=1e-6):
        return
    every_pair_finds_it(vdw_thermo.state(T=T, P=P))


@settings(max_examples=40, deadline=None, derandomize=True)
@given(T=st.floats(0.3, 0.99), x=st.floats(0.02, 0.98))
def test_two_phase_from_every_pair(T, x):
    every_pair_finds_it(vdw_thermo.state(T=T, x=x))


@settings(max_examples=40, deadline=None, derandomize=True)
@given(T=st.floats(0.5, 0.98), f=st.floats(0.05, 0.95), branch=st.sampled_from(["liquid", "vapour"]))
def test_metastable_from_every_pair(T, f, branch):
    # A pressure between the saturation pressure and the spinodal's, on the
    # branch that reaches there: the pairs with a branch take it back.
    sat = vdw_thermo.saturation(T=T).P
    end = getattr(vdw_thermo.spinodal(T), branch).P
    P = sat + f * (end - sat)
    if P <= 0:
        return  # the liquid's spinodal lies below zero pressure below T = 27/32
    state = vdw_thermo.state(T=T, P=P, branch=branch)
    assert state.phase == "metastable " + branch
    for pair, branches, _, _ in vdw_thermo.pairs():
        if branches and "x" not in pair:
            found = vdw_thermo.states(branch=branch, **{name: getattr(state, name) for name in pair})
            assert is_among(state, found), (pair, state)
